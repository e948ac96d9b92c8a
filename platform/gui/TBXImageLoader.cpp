#include "TBXImageLoader.h"
TBXImageLoader *TBXImageLoader::instance() { static TBXImageLoader loader; return &loader; }
TBXImageLoader::TBXImageLoader(QObject *parent) : QObject(parent) {}
TBXImageLoader::~TBXImageLoader() = default;
void TBXImageLoader::load(TBXImageView *, const QUrl &, const QImage &, Completion) {}
void TBXImageLoader::cancel(TBXImageView *) {}
qint64 TBXImageLoader::memoryCacheLimit() const { return m_memory.maxCost(); }
void TBXImageLoader::setMemoryCacheLimit(qint64 bytes) { m_memory.setMaxCost(bytes); }
void TBXImageLoader::clearMemoryCache() { m_memory.clear(); }
bool TBXImageLoader::isInMemoryCache(const QUrl &url) const { return m_memory.contains(url.toString()); }
QString TBXImageLoader::diskCacheDirectory() const { return m_diskDirectory; }
void TBXImageLoader::setDiskCacheDirectory(const QString &d) { m_diskDirectory = d; }
qint64 TBXImageLoader::diskCacheLimit() const { return m_diskLimit; }
void TBXImageLoader::setDiskCacheLimit(qint64 bytes) { m_diskLimit = bytes; }
void TBXImageLoader::clearDiskCache() {}
int TBXImageLoader::networkRequestCount() const { return m_networkRequests; }
void TBXImageLoader::start(const QString &, const QUrl &) {}
void TBXImageLoader::fetchFromNetwork(const QString &, const QUrl &) {}
void TBXImageLoader::finish(const QString &, const QImage &) {}
void TBXImageLoader::storeOnDisk(const QString &, const QByteArray &) {}
QString TBXImageLoader::diskPath(const QString &) const { return {}; }
