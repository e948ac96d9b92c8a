/*
 * Writes records out through TBXJSONMapper, which walks the fields of the virtual schema().
 */
#include "TBXJSONModel.h"

#include "TBXJSONMapper.h"

#include <QJsonDocument>

TBXJSONModel::~TBXJSONModel() = default;

QJsonObject TBXJSONModel::toJSONObject() const
{
    return TBXJSONMapper::toJSONObject(*this);
}

QByteArray TBXJSONModel::toJSONData() const
{
    // Keys come out sorted, as QJsonObject keeps them, not in schema order.
    return QJsonDocument(toJSONObject()).toJson(QJsonDocument::Compact);
}
