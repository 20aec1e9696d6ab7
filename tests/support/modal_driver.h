#pragma once

#include <functional>
#include <vector>

#include "support/widget_driver.h"

/// What the operator does in one modal dialog or popup menu. It must leave it closed.
using ModalStep = std::function<void(QWidget& window)>;

/// Runs `trigger`, and gives each modal dialog or popup menu that then appears to the next step:
///
///     RunModal([&] { RightClickTreeItem(tree, {"视频通道"}); },
///              {ChooseMenuItem("添加通道"), [](QWidget& dialog) {
///                   TypeOver(dialog, "nameEdit", "左");
///                   Click(dialog, "okButton");
///               }});
///
/// The test fails, and never hangs, when a step gets no window, when a window stays open after its step, or when
/// one more appears. A step may itself call RunModal for the dialogs that it opens.
void RunModal(const std::function<void()>& trigger, std::vector<ModalStep> steps);

/// Clicks the button with that objectName, such as "okButton" or "cancelButton".
ModalStep PressButton(const QString& name);
ModalStep PressEscape();
/// Clicks the popup menu's entry, which must be enabled.
ModalStep ChooseMenuItem(const QString& text);
/// Closes the popup menu, after noting the texts of its enabled entries.
ModalStep ReadEnabledMenuItems(QStringList& texts);
/// Enters the path in an open or save dialog and confirms it.
ModalStep ChooseFile(const QString& path);
