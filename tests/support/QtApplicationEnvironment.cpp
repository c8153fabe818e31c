// One QApplication for the whole test program, made before the first test and
// destroyed after the last. Listing the tests does not create it.
//
// The program's two ways out to the user's desktop, the web-page opener and
// the terminate request, are replaced for the whole run by stand-ins that do
// nothing: a test that forgets its own recorder can neither open a browser
// nor end the program that runs it. Tests that check these commands install
// their own recorders on top (ScopedUrlOpener, ScopedQuitRequest).
//
// Settings that outlive a run (the window's send options) go to a folder of
// the test program's own, removed at the end, never to the user's.
#include "app/QuitRequest.h"
#include "app/UrlOpener.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace {

class QtApplicationEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "tidemark_tests";
        static char *argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
        settings_ = std::make_unique<QTemporaryDir>();
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_->path());
        SetUrlOpener([](const QUrl &) { return false; });
        SetQuitRequest([] {});
    }
    void TearDown() override
    {
        SetUrlOpener({});
        SetQuitRequest({});
        app_.reset();
        settings_.reset();
    }

private:
    std::unique_ptr<QApplication> app_;
    std::unique_ptr<QTemporaryDir> settings_;
};

[[maybe_unused]] testing::Environment *const environment =
    testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

} // namespace
