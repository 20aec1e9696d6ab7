/*
 * Nests a framed box in the window; the layout's size constraint makes the window follow its
 * contents and blocks resizing by hand.
 */
#include "app/tools/tool_frame.h"

#include "controls/color_group_box.h"

QGridLayout* FrameTool(QDialog& tool, int spacing) {
    CColorGroupBox* frame = MakeHeavyFrame("frame");
    auto* layout = new QVBoxLayout(&tool);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(frame);
    auto* grid = new QGridLayout(frame);
    grid->setSpacing(spacing);
    return grid;
}
