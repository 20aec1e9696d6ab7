#pragma once

#include <optional>

#include <QString>
#include <QStringList>

// The names that the operator types (accounts, groups, platforms, channels, zones, attribute fields, time segments,
// event keys, trials) are told apart by sight: in a list, in a tree, as headings of the results. Two groups whose names
// read alike would split one group's trials under two headings that nobody can tell apart, so one rule keeps every
// such name in one form and refuses a name that reads like another of its list.

/// The form in which a typed name is kept and compared (NFC), so that "é" typed as one character or as "e" and an
/// accent is one name.
QString NormalName(QStringView typed);

/// Whether the text holds a character that shows as nothing or changes how its neighbours show: a control or format
/// character such as a zero-width space, a joiner or a direction mark, a filler, an unassigned character.
bool HasInvisibleCharacter(QStringView text);

/// Why the text cannot stand as a name, told of `what` ("名称", "用户名"); empty when it can. It cannot hold an
/// invisible character (HasInvisibleCharacter) or a radical symbol, which shows like the ideograph it stands for, have
/// a blank at either end, or begin with a combining mark, which shows over nothing: with any of these it looks like
/// another name or like nothing.
QString NameFormRefusal(QStringView name, const QString& what = "名称");

/// Whether two names read alike on screen. Compatibility forms count as their plain characters (full-width letters,
/// ligatures, mathematical letters, the no-break space), and characters that share a shape count as
/// one, in whatever script: a Cyrillic "О" as a Latin "O", an Armenian "օ" as an "o", a digit "0" as an "O". Letter
/// case counts: "TOM" and "tom" differ.
bool LookAlike(QStringView first, QStringView second);

/// The first of the names that reads like the name, an equal one included; none when none does.
std::optional<QString> FindLookalike(QStringView name, const QStringList& names);

/// Which characters of the name make it read like the other without being it, as "其中U+0422 像“T”…".
QString LookalikeDetail(QStringView name, QStringView other);

/// Why a name cannot stand beside another one in its list that reads like it.
QString LookalikeRefusal(QStringView name, QStringView other);

/// NameFormRefusal, then the refusal of a name that reads like one of the others; empty when it can stand among them.
QString NameRefusal(QStringView name, const QStringList& others);
