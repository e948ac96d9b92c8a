// Shared set-up of the test executables.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Every test process gets a fresh data directory of its own (unless its
// environment names one): what one run keeps on the "device" (stored state,
// kept replies, saved screens) never reaches another run or the member's
// real data. Made before main() and removed after it.
struct FreshDataDirectory
{
    FreshDataDirectory()
    {
        if (!qEnvironmentVariableIsEmpty("TBX_DATA_DIR") || !directory.isValid())
            return;
        qputenv("TBX_DATA_DIR", QFile::encodeName(directory.path()));
    }

    QTemporaryDir directory{QDir::tempPath() + QStringLiteral("/tbx-test-XXXXXX")};
};

const FreshDataDirectory freshDataDirectory;

} // namespace
