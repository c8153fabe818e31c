// The message object: creation, host name, MSG part, assignment and storing
// with a window.

#include "tests/support/StoredComponent.h"
#include "syslog/IdSysLogMessage.h"

#include "base/ComponentStore.h"
#include "base/Exceptions.h"

#include "SyslogTestSupport.h"

#include <string>
#include <vector>

namespace {

using SysLogMessage = SyslogTest;

TEST_F(SysLogMessage, ANewMessageIsUserLevelNoticeFromTheLocalHost)
{
    TIdSysLogMessage message;
    EXPECT_EQ(message.Pri(), 13);
    EXPECT_EQ(message.Facility(), sfUserLevel);
    EXPECT_EQ(message.Severity(), slNotice);
    EXPECT_EQ(message.Hostname(), "H");
    EXPECT_EQ(message.Timestamp(), 0.0);
    ASSERT_NE(message.Msg(), nullptr);
    EXPECT_EQ(message.Msg()->Text(), "");
    EXPECT_FALSE(message.Msg()->PIDAvailable());
    EXPECT_EQ(message.RawText(), "");
    EXPECT_EQ(message.SenderAddress(), "");
}

TEST_F(SysLogMessage, TheHostNameIsTakenOnceAtCreation)
{
    TIdSysLogMessage message;
    UseHostName("renamed");
    EXPECT_EQ(message.Hostname(), "H");
    EXPECT_EQ(TIdSysLogMessage().Hostname(), "renamed");
}

TEST_F(SysLogMessage, ALocalHostNameWithASpaceMakesCreationFail)
{
    UseHostName("my host");
    QObject owner;
    try {
        new TIdSysLogMessage(&owner);
        FAIL() << "the message was created";
    } catch (const EInvalidSyslogMessage &e) {
        EXPECT_EQ(e.Message(), "Invalid host name. A SYSLOG host name cannot contain any space (\"my host\")+");
    }
    EXPECT_TRUE(owner.children().isEmpty());
}

TEST_F(SysLogMessage, HostNamesWithoutASpaceAreStoredAsTheyAre)
{
    TIdSysLogMessage message;
    for (const std::string &name : std::vector<std::string>{"a-b", "", "tab\there", "caf\xe9", std::string(300, 'x'), std::string("nul\0x", 5)}) {
        message.SetHostname(name);
        EXPECT_EQ(message.Hostname(), name);
    }
    message.SetHostname("kept");
    for (const std::string refused : {" ", "two words", "trailing ", "%s %n"}) {
        try {
            message.SetHostname(refused);
            ADD_FAILURE() << "accepted '" << refused << "'";
        } catch (const EInvalidSyslogMessage &e) {
            EXPECT_EQ(e.Message(), "Invalid host name. A SYSLOG host name cannot contain any space (\"" + refused + "\")+");
        }
        EXPECT_EQ(message.Hostname(), "kept");
    }
}

TEST_F(SysLogMessage, WritingMsgCopiesTheTextIntoTheOwnedPart)
{
    TIdSysLogMessage message;
    TIdSysLogMsgPart *owned = message.Msg();
    TIdSysLogMsgPart other;
    other.SetText("app[3]: x");
    other.SetPIDAvailable(true);
    message.SetMsg(&other);
    EXPECT_EQ(message.Msg(), owned);
    EXPECT_EQ(owned->Text(), "app[3]: x");
    EXPECT_FALSE(owned->PIDAvailable());
}

TEST_F(SysLogMessage, AssignmentCopiesPriHostTimestampAndMsgTextOnly)
{
    TIdSysLogMessage source;
    source.SetPri(47);
    source.SetHostname("src");
    source.SetTimestamp(At(2026, 3, 4, 5, 6, 7));
    source.Msg()->SetText("app[1]: x");
    source.Msg()->SetPIDAvailable(true);
    source.LoadFromDatagram(BytesOf("no header at all"), "10.0.0.9");

    TIdSysLogMessage target;
    target.SetRawText("kept raw");
    target.Assign(&source);

    EXPECT_EQ(target.Pri(), 13); // the decoding above reset the source's Pri
    EXPECT_EQ(target.Facility(), sfUserLevel);
    EXPECT_EQ(target.Hostname(), "10.0.0.9");
    EXPECT_EQ(target.Timestamp(), source.Timestamp());
    EXPECT_EQ(target.Msg()->Text(), "no header at all");
    EXPECT_FALSE(target.Msg()->PIDAvailable());
    EXPECT_EQ(target.RawText(), "kept raw");
    EXPECT_EQ(target.SenderAddress(), "");

    source.SetPri(47);
    target.Assign(&source);
    EXPECT_EQ(target.Facility(), sfSysLogInternal);
    EXPECT_EQ(target.Severity(), slDebug);
}

TEST_F(SysLogMessage, AssignmentFromAnotherClassIsRefused)
{
    TIdSysLogMessage message;
    TIdSysLogMsgPart part;
    try {
        message.Assign(&part);
        FAIL() << "a MSG part was assigned to a message";
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), "Cannot assign a TIdSysLogMsgPart to a TIdSysLogMessage");
    }
}

TEST_F(SysLogMessage, StoresPriAndMsgTextWithAWindowAndReadsThemBack)
{
    QObject window;
    auto *stored = new TIdSysLogMessage(&window);
    stored->SetName("IdSysLogMessage");
    EXPECT_EQ(ComponentStore::Save({stored}), "object IdSysLogMessage: TIdSysLogMessage\nend\n");

    stored->SetFacility(sfLocalUseThree);
    stored->SetSeverity(slError);
    stored->SetHostname("not-stored");
    stored->Msg()->SetText("app[7]: \"quoted\"\r\n");
    stored->Msg()->SetPIDAvailable(true);
    const QString text = ComponentStore::Save({stored});
    EXPECT_EQ(text,
              "object IdSysLogMessage: TIdSysLogMessage\n"
              "  Msg.Text = \"app[7]: \\x22quoted\\x22\\x0d\\x0a\"\n"
              "  Pri = 155\n"
              "end\n");

    QObject otherWindow;
    auto *loaded = LoadStoredComponent<TIdSysLogMessage>(text, "IdSysLogMessage", otherWindow);
    EXPECT_EQ(loaded->Pri(), 155);
    EXPECT_EQ(loaded->Facility(), sfLocalUseThree);
    EXPECT_EQ(loaded->Severity(), slError);
    EXPECT_EQ(loaded->Hostname(), "H");
    EXPECT_EQ(loaded->Msg()->Text(), "app[7]: \"quoted\"\r\n");
    EXPECT_FALSE(loaded->Msg()->PIDAvailable());
    EXPECT_FALSE(loaded->IsLoading());
}

TEST_F(SysLogMessage, AStoredPriOutOfRangeIsRefusedOnLoading)
{
    QObject window;
    auto *message = new TIdSysLogMessage(&window);
    message->SetName("IdSysLogMessage");
    EXPECT_THROW(ComponentStore::Load("object IdSysLogMessage: TIdSysLogMessage\n  Pri = 300\nend\n", &window),
                 EInvalidSyslogMessage);
    EXPECT_EQ(message->Pri(), 13);
}

} // namespace
