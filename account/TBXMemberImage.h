#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QUrl>

#include <functional>

class TBXImageView;

// The member's own pictures: the photo and the library-card barcode. They
// are fetched past the shared disk cache of images (which outlives the
// session) and kept instead with the member's offline copies, which log out
// removes. When a picture cannot be fetched, the kept one is shown, so the
// card still works at the desk without a network.
class TBXMemberImage
{
public:
    // `image` is null when there is neither a fresh nor a kept picture;
    // `keptAt` is when a kept picture was received (invalid for a fresh one).
    using Completion = std::function<void(const QImage &image, const QDateTime &keptAt)>;

    // Loads `url` into `view` (which may be null) as the image loader does
    // and keeps it under `name` ("photo", "barcode") for the current member.
    static void
    load(TBXImageView *view, const QUrl &url, const QString &name, Completion completion = {});

    // The kept picture of the current member, if any.
    static QImage kept(const QString &name, QDateTime *keptAt = nullptr);

private:
    TBXMemberImage() = delete;
};
