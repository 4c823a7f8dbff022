#pragma once
// The caption of the installation tree window for a node: "Installation Tree", and after
// " - " a detail for a position (its index in the line and its shown ID), a robot (name,
// model and grip) or the root (the number of objects).

#include <QString>

namespace orbel {

class ModelObject;

// The caption for node; without a node, the bare translated "Installation Tree".
QString TreeCaptionText(const ModelObject* node);

} // namespace orbel
