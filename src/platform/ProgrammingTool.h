#pragma once
// The robot-programming tool as an automation server: the members the generator and the
// emulator call on it. Every member may fail by throwing (the tool went away); callers
// guard each call and relink or go on without the tool.
//
// The tool exists only on the platform it was made for. Here the only implementation is
// the factory's answer that there is no tool: creating the server gives nothing, and
// registering it does not help.

#include <QString>
#include <functional>
#include <memory>

namespace orbel {

class ProgrammingTool {
public:
    virtual ~ProgrammingTool() = default;

    // Form.Visible, Form.WindowState (0 normal, 1 minimised), Form.SetFocus.
    virtual void SetVisible(bool visible) = 0;
    virtual void SetWindowState(int state) = 0;
    virtual void SetFocus() = 0;
    // Form.tvwBox.Nodes.Count: above 0 while a file is open.
    virtual int OpenNodeCount() = 0;
    // Form.mnuVersion.Tag: the tool's own programmer version ("Ver 11.04").
    virtual QString VersionTag() = 0;

    virtual void OpenFile(const QString& path) = 0;
    virtual QString GetPath() = 0;
    virtual bool FileDirty() = 0;
    virtual void CloseFile() = 0;
    virtual void EndApplication() = 0;
    // The unit's number of memory cells.
    virtual int MaxCells() = 0;
    // The tool's reading of one instruction.
    virtual QString DecodeInstruction(const QString& instruction) = 0;
};

// The automation server under its programmatic name ("OrbelPX.Root"); nothing when it
// cannot be created.
std::unique_ptr<ProgrammingTool> CreateProgrammingTool(const QString& programmaticName);
// Registers the tool's server from its program file; false when that cannot be done.
bool RegisterProgrammingTool(const QString& programPath);

} // namespace orbel
