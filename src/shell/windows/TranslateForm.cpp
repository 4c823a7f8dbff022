/*
 * Translates a window's captions in two steps through a tag property on each control.
 * SaveCaptionsInTags first copies the source captions into the tags, and TranslateForm then sets
 * each caption from its tag. As the tag keeps the source text, a form can be translated again into
 * another language. Saving again after translating would overwrite the tags with translated text.
 */
#include "shell/windows/TranslateForm.h"

#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QAbstractButton>
#include <QAction>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QVariant>
#include <QWidget>
#include <optional>

namespace orbel {

// A control that was never tagged yields an empty string, which TranslateForm skips.
QString TagOf(const QObject* control) {
    return control->property(kTagProperty).toString();
}
void SetTag(QObject* control, const QString& tag) {
    control->setProperty(kTagProperty, tag);
}

namespace {

// The caption of a control that has one.
std::optional<QString> CaptionOf(QObject* o) {
    // A separator counts as having no caption, so neither step touches it.
    if (auto* a = qobject_cast<QAction*>(o))
        return a->isSeparator() ? std::nullopt : std::optional(a->text());
    if (auto* m = qobject_cast<QMenu*>(o)) return m->title();
    if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
    if (auto* g = qobject_cast<QGroupBox*>(o)) return g->title();
    return std::nullopt;
}

void SetCaption(QObject* o, const QString& text) {
    if (auto* a = qobject_cast<QAction*>(o))
        a->setText(text);
    else if (auto* m = qobject_cast<QMenu*>(o))
        m->setTitle(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(o))
        b->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(o))
        l->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(o))
        g->setTitle(text);
}

// Every control of the window: its widgets and its actions (menu items). A menu's own
// action stands for the menu and is left to the menu.
QList<QObject*> Controls(QWidget* window) {
    QList<QObject*> out;
    // findChildren searches at every depth, so controls inside nested panels are included.
    for (QObject* o : window->findChildren<QObject*>()) {
        if (auto* a = qobject_cast<QAction*>(o); a && a->menu()) continue;
        if (qobject_cast<QWidget*>(o) || qobject_cast<QAction*>(o)) out << o;
    }
    return out;
}

} // namespace

void SaveCaptionsInTags(QWidget* window) {
    if (TagOf(window) != QLatin1String(kNoTrans)) SetTag(window, window->windowTitle());
    for (QObject* c : Controls(window)) {
        // The kNoTrans mark sits in the tag itself, so it must be set before this runs and must
        // not be overwritten here.
        if (TagOf(c) == QLatin1String(kNoTrans)) continue;
        if (const auto caption = CaptionOf(c)) SetTag(c, caption->trimmed());
    }
}

void TranslateForm(QWidget* window) {
    for (QObject* c : Controls(window)) {
        const QString tag = TagOf(c);
        if (tag.isEmpty() || tag == QLatin1String(kNoTrans) || !CaptionOf(c)) continue;
        SetCaption(c, Translate(tag));
    }
    if (TagOf(window) != QLatin1String(kNoTrans)) {
        // Only the file's name goes into the title, without its folder.
        const QString file = gProjectFile.isEmpty() ? QString() : QFileInfo(gProjectFile).fileName();
        window->setWindowTitle(Translate(TagOf(window)) + QStringLiteral(" - ") + file);
    }
}

} // namespace orbel
