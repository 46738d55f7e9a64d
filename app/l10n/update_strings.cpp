/*
 * Keeps the update screens' texts as two fixed tables, English and Turkish, and hands out one of
 * them by language code. softBody() chooses the banner body from the release notes or the build
 * type.
 */
#include "l10n/update_strings.h"

const UpdateStrings& UpdateStrings::forLanguage(const QString& languageCode) {
    // The tables are built on the first call and live until the program exits, so the returned
    // reference stays valid. The initializers follow the order of the struct's fields.
    static const UpdateStrings english{
        QStringLiteral("Update required"),
        QStringLiteral("This version of Brevane is no longer supported. Install the latest version "
                       "to keep playing."),
        QStringLiteral("Update available"),
        QStringLiteral("A newer version of Brevane is ready to install."),
        QStringLiteral("A newer version of Brevane is ready in TestFlight or the App Store."),
        QStringLiteral("Update"),
        QStringLiteral("Later"),
        QStringLiteral("What's new"),
        QStringLiteral("Downloading update"),
        QStringLiteral("Opening TestFlight / App Store…"),
        QStringLiteral("Update failed. Try again."),
    };
    static const UpdateStrings turkish{
        QStringLiteral("Güncelleme gerekli"),
        QStringLiteral("Brevane uygulamasının bu sürümü artık desteklenmiyor. Oynamaya devam etmek "
                       "için en son sürümü yükleyin."),
        QStringLiteral("Güncelleme mevcut"),
        QStringLiteral("Brevane uygulamasının daha yeni bir sürümü hazır."),
        QStringLiteral("Brevane uygulamasının daha yeni bir sürümü TestFlight veya App Store'da "
                       "hazır."),
        QStringLiteral("Güncelle"),
        QStringLiteral("Daha sonra"),
        QStringLiteral("Yenilikler"),
        QStringLiteral("Güncelleme indiriliyor"),
        QStringLiteral("TestFlight / App Store açılıyor…"),
        QStringLiteral("Güncelleme başarısız. Tekrar deneyin."),
    };
    // Only the exact code "tr" selects Turkish; "tr-TR" or "TR" get English.
    return languageCode == QLatin1String("tr") ? turkish : english;
}

// Non-empty notes win. With empty notes, a store build gets bannerBodyStore and any other build
// gets bannerBodyDownload.
QString UpdateStrings::softBody(const QString& notes, bool storeBuild) const {
    if (!notes.isEmpty()) return notes;
    return storeBuild ? bannerBodyStore : bannerBodyDownload;
}
