#pragma once

#include <QString>

// The texts of the update gate and banners, chosen as a whole by language. The blocking screen
// always shows the English ones; the banner follows the interface language.
struct UpdateStrings {
    QString blockingTitle;
    QString blockingBody;
    QString bannerTitle;
    QString bannerBodyDownload;
    QString bannerBodyStore;
    QString updateButton;
    QString laterButton;
    QString notesHeading;
    QString progressDownload;
    QString progressStore;
    QString failure;

    // Turkish for "tr", English for every other code.
    static const UpdateStrings& forLanguage(const QString& languageCode);
    // The notes when there are any, else the store-build or download-build banner body.
    QString softBody(const QString& notes, bool storeBuild) const;
};
