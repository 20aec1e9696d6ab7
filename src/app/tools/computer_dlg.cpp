/*
 * Lays out the calculator and connects its keys to one line of text. The text keys append their
 * label to the expression, two more keys shorten or clear it, and OnCompute hands the whole text
 * to CExpressionEvaluator and writes the value or the error message back into the same field. The
 * field is thus the only state: no key checks what it adds, and mistakes show when the expression
 * is computed.
 */
#include "app/tools/computer_dlg.h"

#include <QLineEdit>
#include <QPainter>

#include "app/tools/expression_evaluator.h"
#include "app/tools/tool_frame.h"
#include "base/text.h"
#include "controls/buttons/round_button.h"
#include "controls/look/shared_bitmaps.h"

namespace {

using StateColor = CIconButton::StateColor;

// Sets the width of the key table as well as the column spans in the constructor. Each row of
// kTextKeys must fill it, because a shorter row would leave null labels, whose first character
// KeyCap could not read.
constexpr int kColumns = 5;
/// What each key appends, as the keys are laid out.
constexpr const char* kTextKeys[][kColumns] = {{"sin", "7", "8", "9", "+"},
                                               {"cos", "4", "5", "6", "-"},
                                               {"tan", "1", "2", "3", "*"},
                                               {"log", "0", "(", ")", "/"},
                                               {"ln", "!", ".", "sqrt", "^"}};
constexpr int kKeyPixels = 44;
constexpr int kSignPixels = 24;
/// Large enough that the dot of a bold "i" stands apart from its stem; at 15 or 17 pixels "sin" reads "sIn".
constexpr int kNamePixels = 18;
constexpr int kResultDecimals = 6;

/// Digits are blue, functions green and the signs orange.
QIcon KeyCap(const QString& label) {
    QColor color(217, 110, 18);
    if (label.front().isDigit() || label == u".")
        color = {47, 111, 208};
    else if (label.front().isLetter())
        color = {34, 139, 64};

    QIcon cap;
    // The icon holds the cap at 44 and at 88 pixels, so that a display with doubled pixels need
    // not enlarge the small one. The painter's scale lets both be drawn with the same coordinates.
    for (const int scale : {1, 2}) {
        QPixmap picture(kKeyPixels * scale, kKeyPixels * scale);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        const QRect face(2, 2, kKeyPixels - 4, kKeyPixels - 4);
        painter.setPen(color.darker());
        painter.setBrush(color);
        painter.drawRoundedRect(face, 7, 7);

        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(label.size() == 1 ? kSignPixels : kNamePixels);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(face, Qt::AlignCenter, label);
        // Painting ends before the icon takes the picture, so that it gets the finished cap.
        painter.end();
        cap.addPixmap(picture);
    }
    return cap;
}

CIconButton* MakeKey(const QIcon& icon, const QString& toolTip, const QString& name) {
    auto* key = new CIconButton;
    key->setObjectName(name);
    key->setToolTip(toolTip);
    // The key carries only a picture, so a screen reader needs the name given here.
    key->setAccessibleName(toolTip);
    key->setIconSize({kKeyPixels, kKeyPixels});
    key->SetIcon(icon, CIconButton::RestingIcon::Grey);
    key->SetDrawBorder(false);
    key->SetColor(StateColor::Background, Qt::white);
    key->SetColor(StateColor::HoverBackground, Qt::white);
    // Return computes, whichever key was clicked last.
    key->setAutoDefault(false);
    return key;
}

CRoundButton* MakeComputeKey() {
    auto* key = new CRoundButton("Compute");
    key->setObjectName("computeKey");
    key->setIconSize({32, 32});
    key->setMinimumHeight(kKeyPixels - 4);
    key->SetIcon(SharedBitmaps(Picture::Compute), CIconButton::RestingIcon::Darker);
    key->SetRounded(true);
    key->OffsetColor(StateColor::HoverBackground, 30);
    key->SetColor(StateColor::Text, {0, 128, 0});
    key->SetColor(StateColor::HoverText, {32, 188, 192});
    return key;
}

}  // namespace

CComputerDlg::CComputerDlg() : Expression(new QLineEdit) {
    setWindowTitle("             计算器");
    setWindowIcon(SharedBitmaps(Picture::Calculator));

    QGridLayout* grid = FrameTool(*this, 4);

    Expression->setObjectName("expressionEdit");
    Expression->setAlignment(Qt::AlignCenter);
    Expression->setMinimumHeight(30);
    grid->addWidget(Expression, 0, 0, 1, kColumns);

    // Row 0 holds the expression. The five rows of text keys take rows 1 to 5, which leaves row 6
    // for the last keys, where Compute spans the three columns that backspace and clear leave
    // free.
    int row = 1;
    for (const auto& texts : kTextKeys) {
        for (int column = 0; const QString text : texts) {
            CIconButton* key = MakeKey(KeyCap(text), text, "key " + text);
            // The text is captured by value, since the loop variable is gone when the key is
            // clicked.
            connect(key, &QPushButton::clicked, this, [this, text] { AppendToExpression(text); });
            grid->addWidget(key, row, column++);
        }
        ++row;
    }

    CIconButton* backspace = MakeKey(SharedBitmaps(Picture::Backspace), "退格", "backspaceKey");
    CIconButton* clear = MakeKey(SharedBitmaps(Picture::ClearAll), "清空", "clearKey");
    CRoundButton* compute = MakeComputeKey();
    grid->addWidget(backspace, row, 0);
    grid->addWidget(clear, row, 1);
    grid->addWidget(compute, row, 2, 1, kColumns - 2);
    // Return in a dialog clicks its default button, so an expression typed by hand is computed
    // without the mouse.
    compute->setDefault(true);
    connect(backspace, &QPushButton::clicked, this, &CComputerDlg::RemoveLastCharacter);
    connect(clear, &QPushButton::clicked, Expression, &QLineEdit::clear);
    connect(compute, &QPushButton::clicked, this, &CComputerDlg::OnCompute);
}

void CComputerDlg::AppendToExpression(const QString& text) {
    // The text goes to the end, wherever the cursor stood, and replaces no selection: after a
    // computation, "+" continues from the result.
    Expression->setText(Expression->text() + text);
    Expression->setFocus();
}

void CComputerDlg::RemoveLastCharacter() {
    // Moving to the end also drops the selection that OnCompute leaves; otherwise the backspace
    // would delete the whole result. A function name goes letter by letter: "sin" becomes "si".
    Expression->end(false);
    Expression->backspace();
}

// Only the evaluator's own errors are caught. Another exception would reach
// CRavenfoldApplication::notify and end the run.
void CComputerDlg::OnCompute() {
    try {
        Expression->setText(FormatFixed(CExpressionEvaluator(Expression->text()).Evaluate(), kResultDecimals));
    } catch (const CCalcException& error) {
        Expression->setText(error.Message);
    }
    // With everything selected, the next typed character replaces the result or the message.
    Expression->selectAll();
    Expression->setFocus();
}
