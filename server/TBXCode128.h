#pragma once

// Code 128 (code set B) encoding for the library-card barcode.

#include <QList>
#include <QString>

class TBXCode128
{
public:
    // Symbol values: start B, one per character, check symbol, stop. Empty when
    // the text holds a character outside printable ASCII.
    static QList<int> symbols(const QString &text);
    // Alternating bar/space widths in modules, starting with a bar; includes
    // the final two-module bar of the stop pattern. Empty on invalid text.
    static QList<int> modules(const QString &text);
    static int checksum(const QList<int> &values); // over start and data values
    static QString pattern(int symbol);            // e.g. "212222"
};
