// The text, number and date functions that server text reaches, under
// fuzzing. Input: the first byte picks the function, the rest is UTF-8 text.
#include "TBXDateFormatter.h"
#include "TBXFormatting.h"
#include "TBXJSONMapper.h"
#include "TBXTransform.h"
#include "TBXURLEncoding.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Static, so the application object outlives this call and serves the later inputs.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The limit counts the selector byte, so the text is at most 4095 bytes. An empty input is
    // turned away before size - 1 could wrap.
    if (size < 1 || size > 4096)
        return 0;
    // Bytes that are not valid UTF-8 become replacement characters, so any input yields a string.
    const QString text
        = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    // Remainders 0 to 7 have cases and 8 goes to default: a first byte of 17 gives 8, the URL
    // encoding.
    switch (data[0] % 9) {
    case 0:
        (void)TBXJSONMapper::leadingDouble(text);
        break;
    case 1:
        (void)TBXJSONMapper::leadingInteger(text);
        break;
    case 2: {
        // The date goes on to the formatters unchecked, so they also run on what comes out of text
        // that is no date.
        const QDateTime date = TBXFormatting::isoDateFormatter().dateFromString(text);
        (void)TBXFormatting::isoDateFormatter().stringFromDate(date);
        (void)TBXFormatting::tbx_shortStringForTimeDate(date);
        break;
    }
    case 3: {
        const QDateTime date = TBXFormatting::isoDateTimeFormatter().dateFromString(text);
        (void)TBXFormatting::tbx_longStringForTimeDate(date);
        (void)TBXFormatting::dutchDateFormatter().stringFromDate(date);
        break;
    }
    case 4:
        (void)TBXFormatting::stringForCurrencyString(text);
        break;
    case 5:
        (void)TBXTransform::stringByTrimmingWhitespace(text);
        break;
    case 6:
        (void)TBXTransform::stringByReformattingAuthorString(text);
        break;
    case 7:
        (void)TBXTransform::stringByCapitalizing(text);
        break;
    default:
        (void)TBXTransform::stringByEncodingURLString(text);
        break;
    }
    return 0;
}
