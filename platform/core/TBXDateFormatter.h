#pragma once

#include <QDateTime>
#include <QString>

#include <memory>

// A date formatter in the manner of Unicode (UTS #35) date patterns and CLDR
// styles, backed by ICU. One instance may be shared between threads: every
// call is serialised by the instance's own lock.
//
// An empty locale or zone identifier means "the device's": the formatter then
// follows the current default locale (QLocale()) and the system time zone
// (QTimeZone::systemTimeZoneId(), which honours TZ), re-reading them on each
// call so that a change of either takes effect without rebuilding it.
class TBXDateFormatter
{
public:
    enum class Style { None, Short, Medium, Long, Full };

    static std::unique_ptr<TBXDateFormatter> withPattern(const QString &pattern,
                                                         const QString &localeId = {},
                                                         const QString &timeZoneId = {});
    static std::unique_ptr<TBXDateFormatter> withStyles(Style dateStyle,
                                                        Style timeStyle,
                                                        bool relative = false,
                                                        const QString &localeId = {},
                                                        const QString &timeZoneId = {});

    // The wire date form "yyyy'-'MM'-'dd" in en_US_POSIX and the "CET" zone,
    // shared by record mapping and everything else that reads or writes
    // wire dates. Created on first use.
    static TBXDateFormatter &wireDateFormatter();

    ~TBXDateFormatter();
    TBXDateFormatter(const TBXDateFormatter &) = delete;
    TBXDateFormatter &operator=(const TBXDateFormatter &) = delete;

    QString stringFromDate(const QDateTime &date) const;
    // Reads the whole text strictly; an invalid QDateTime when it does not fit.
    QDateTime dateFromString(const QString &text) const;

    QString pattern() const;
    QString localeId() const;   // as configured; empty for the device's
    QString timeZoneId() const; // as configured; empty for the device's

    // The device's locale and zone as the formatters see them.
    static QString deviceLocaleId();
    static QString deviceTimeZoneId();

private:
    struct Private;
    explicit TBXDateFormatter(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};
