#pragma once

#include "TBXRecord.h"

#include <QString>
#include <QUrl>

// A school (organisation) as the directory lists it and as it is stored with
// the session.
class TBXSchool : public TBXRecord
{
    TBX_RECORD(TBXSchool)
public:
    QString schoolid() const { return m_schoolid; }
    void setSchoolid(const QString &v) { m_schoolid = v; }
    QString name() const { return m_name; }
    void setName(const QString &v) { m_name = v; }
    QString place() const { return m_place; }
    void setPlace(const QString &v) { m_place = v; }
    QString residence() const { return m_residence; }
    void setResidence(const QString &v) { m_residence = v; }
    QString country() const { return m_country; }
    void setCountry(const QString &v) { m_country = v; }
    // The school server, the base of every command.
    QUrl url() const { return m_url; }
    void setUrl(const QUrl &v) { m_url = v; }

private:
    QString m_schoolid;
    QString m_name;
    QString m_place;
    QString m_residence;
    QString m_country;
    QUrl m_url;
};
