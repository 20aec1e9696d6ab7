#include "persistence/database/db_table.h"

#include <QDir>

QString DbTable::DescribeDamage(const IniColumn& column, int key, QByteArrayView bytes) const {
    const CDbConnection::DamageCopy copy = Connection.KeepCopyOfDamage(column.Query, key, bytes);
    if (copy.Path.isEmpty())
        return QString("%1,未能复制数据库文件,请先备份%2")
            .arg(column.ReadFailure, QDir::toNativeSeparators(Connection.GetPath()));
    if (copy.IsNow)
        return QString("%1,原数据库文件已复制为%2").arg(column.ReadFailure, QDir::toNativeSeparators(copy.Path));
    return QString("%1,损坏的数据原样保存在%2中(那是数据库文件在%3时的副本,不含此后保存的数据)")
        .arg(column.ReadFailure, QDir::toNativeSeparators(copy.Path), copy.Made.toString(u"yyyy-MM-dd HH:mm:ss"));
}
