#include "persistence/database/db_table.h"

#include <QDir>

QString DbTable::DescribeDamage(const IniColumn& column, int key, QByteArrayView bytes) const {
    const QString copy = Connection.KeepCopyOfDamage(column.Query, key, bytes);
    if (copy.isEmpty())
        return QString("%1,未能复制数据库文件,请先备份%2")
            .arg(column.ReadFailure, QDir::toNativeSeparators(Connection.GetPath()));
    return QString("%1,原数据库文件已复制为%2").arg(column.ReadFailure, QDir::toNativeSeparators(copy));
}
