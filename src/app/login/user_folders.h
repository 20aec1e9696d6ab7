#pragma once

#include <functional>
#include <vector>

#include <QString>

#include "persistence/user_info_table.h"

// Each user has a folder "Database/<name>" in the program folder, with a database, a spare copy of the empty one, and
// the recordings. The account in the shared database decides whose a folder is: registration and removal change the
// account and the folder together, so that an interruption never leaves a folder that the next user of the name could
// take over. While an account is added or deleted, its folder waits in a private folder beside the users' folders,
// from which the next start puts it in place or deletes it, as the account says.

QString GetUserFolderPath(const QString& programFolder, const QString& user);
QString GetUserDatabasePath(const QString& programFolder, const QString& user);

/// The moments between the steps of registration and removal, where an interruption leaves its traces.
enum class AccountStep { FolderMade, AccountAdded, FolderMovedAside, AccountDeleted };
/// Called at each of those moments; only tests that interrupt the program there give one.
using AccountStepHook = std::function<void(AccountStep)>;

/// Why registration cannot take the name, which the program itself uses for files or folders beside users' folders
/// or in them; empty when it can.
QString ProgramNameRefusal(const QString& user);

/// Why registration cannot take a name that reads like the name of an account that is there.
QString LookalikeNameRefusal(const QString& user, const QString& account);

/// Adds the account with a new folder of its own, under the name's normal form. Refuses a name whose folder, or
/// anything else at its path, is there already: what the program did not make is never handed to a new account. On
/// failure the operator is told and nothing is left.
bool RegisterUser(const QString& programFolder, CUserInfoTable& accounts, const QString& typed, const QString& password,
                  const QString& databasePassword, const AccountStepHook& step = {});

/// Deletes the account and its folder, which must be a real folder directly in "Database"; a link there, or anything
/// else, is refused with nothing deleted. A missing folder is no hindrance. On failure the operator is told.
bool RemoveUser(const QString& programFolder, CUserInfoTable& accounts, const QString& user,
                const AccountStepHook& step = {});

/// At start, before anyone logs in: finishes each registration or removal that was interrupted, as its account says.
/// A folder that the program set aside for an account that is there is put in place (or kept and named, when its
/// place is taken); a pending folder that holds nothing of any account's is deleted; one that holds a folder of an
/// account's name which the program did not set aside for that account is left alone and told. It also deletes the
/// drafts of users' databases that earlier versions made in users' folders, which hold every account's password hash.
void FinishInterruptedAccountChanges(const QString& programFolder, const std::vector<UserInfoRecord>& accounts);
