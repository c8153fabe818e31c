#pragma once
// Keeps the send options between runs in a settings file: by default the
// user's, in the desktop's usual place (QSettings' user scope, INI format:
// ~/.config/tidemark/tidemark.ini on Linux), or a file of its own.
//
// Values are words ("tcp", "rfc5424", "octet-counting", "auto"); a missing
// or unknown value reads as its default, so a damaged file can never make
// the window send something it was not asked to.

#include "app/SendOptions.h"

#include <QString>

#include <memory>

class QSettings;

class SendOptionsStore {
public:
    // The user's settings.
    SendOptionsStore() = default;
    // The settings file `fileName`.
    explicit SendOptionsStore(QString fileName) : fileName_(std::move(fileName)) {}

    SendOptions Load() const;
    void Save(const SendOptions &options) const;

    // Where the options are kept.
    QString FileName() const;

private:
    std::unique_ptr<QSettings> Open() const;

    QString fileName_;
};
