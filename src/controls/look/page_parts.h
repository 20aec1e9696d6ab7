#pragma once

#include <initializer_list>

#include <QLabel>
#include <QToolButton>

#include "controls/look/shared_bitmaps.h"

// What every page repeats. The widgets come without a parent: the layout they are put into adopts them.
// `name` is the objectName. Labels show plain text, so a name that the operator typed is never read as markup.

/// Gives the widget an opaque background, which its labels share.
void FillBackground(QWidget* widget, const QBrush& brush);

/// The golden bar above a part of a page.
QLabel* MakeTitleBar(const QString& text, const QString& name);

/// The blue strip along a page's edge.
QWidget* MakeSideStrip(int width, const QString& name);

/// An etched line that runs in the given direction.
QFrame* MakeSeparator(Qt::Orientation orientation, const QString& name);

QToolButton* MakePictureButton(Picture picture, const QString& toolTip, const QString& name);

/// A grey bar with the buttons at its left; a null entry is a gap. It keeps its height when they are hidden.
QWidget* MakeToolRow(std::initializer_list<QWidget*> buttons, const QString& name);

/// One line of text.
QLabel* MakeLabel(const QString& text, const QString& name);

/// An explanation, wrapped to the width that it is given.
QLabel* MakeParagraph(const QString& text, const QString& name);
