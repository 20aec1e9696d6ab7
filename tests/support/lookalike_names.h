#pragma once

#include <QStringList>

#include "base/names.h"

// The names that every dialog and table which takes a name from the operator is tried with: a list that holds
// kListedNames, and names pasted beside them.

/// Already in the list.
inline const QStringList kListedNames = {"对照组", "工作组", "TOM", "Zone1", "Café"};

struct TypedName {
    QString Name;
    bool Stands;  ///< Whether it may stand beside the listed names; each other one shows as one of them, or as nothing.
};

inline const TypedName kTypedNames[] = {
    {"对照组\u200B", false},  // zero-width space
    {"对\u2060照组", false},  // word joiner
    {"\u202E组照对", false},  // shows as 对照组
    {"对照组 ", false},       // trailing blank
    {"对照组\u3000", false},  // trailing ideographic space
    {" 工作组", false},       // leading blank
    {"⼯作组", false},        // Kangxi radical
    {"ТОМ", false},           // all Cyrillic
    {"ΤΟΜ", false},           // all Greek
    {"Zonel", false},         // small L for the digit one
    {"Ｚｏｎｅ1", false},     // full width
    {"Cafe\u0301", false},    // decomposed, which is the same name composed
    {"\u0301组", false},      // a mark over nothing
    {"实验组", true},        {"tom", true}, {"Zone2", true}, {"对照 组", true}, {"Ольга", true},
};
