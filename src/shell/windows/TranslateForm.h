#pragma once
// Windows keep their original English captions in each control's tag (the dynamic
// property "Tag") and show them translated; the tag "NoTrans" exempts a window, a control
// or a status panel.

class QWidget;
class QObject;
class QString;

namespace orbel {

inline constexpr const char* kTagProperty = "Tag";
inline constexpr const char* kNoTrans = "NoTrans";

// Keeps the window's caption and every control's caption (trimmed) in their tags.
void SaveCaptionsInTags(QWidget* window);
// Shows every tagged caption translated; the window's caption gets " - " and the file
// name of the open project.
void TranslateForm(QWidget* window);

QString TagOf(const QObject* control);
void SetTag(QObject* control, const QString& tag);

} // namespace orbel
