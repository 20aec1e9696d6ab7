#pragma once

#include <QString>

/// Why an expression has no value.
struct CCalcException {
    enum Kind { Arithmetic, Parentheses, WrongInput, IllegalCharacter, ExtraPoint, BadNumber, Syntax, Empty };

    QString Message;
    Kind Code = Arithmetic;
    /// In the text without its blanks. An illegal character and a dangling sign count from 1, all else from 0.
    qsizetype Position = 0;
};
