// The MSG part: reading the TAG and content out of its text and rebuilding
// the text when they are written.

#include "syslog/IdSysLogMessage.h"

#include "base/Exceptions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SysLogMsgPart, ReadsTagAndContentOutOfTheText)
{
    struct Case {
        std::string text;
        std::string process;
        int32_t pid;
        std::string content;
    };
    const Case cases[] = {
        {"app[42]: hello", "app", 42, " hello"},
        {":abc", "", -1, ":abc"},
        {"abc", "", -1, "abc"},
        {"app: x", "app", -1, " x"},
        {"app[ 7 ]: x", "app", 7, " x"},
        {"", "", -1, ""},
        {"[-1]:", "", -1, ""},
        {"app[]: x", "app", -1, " x"},
        {"app[42: x", "app", 42, " x"},
        {"app[\t-3\r]:x:y", "app", -3, "x:y"},
        {"a:b[1]:c", "a", -1, "b[1]:c"},
        {"x[1]y[2]: z", "x", 1, " z"},
    };
    TIdSysLogMsgPart part;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        part.SetText(c.text);
        EXPECT_EQ(part.Process(), c.process);
        EXPECT_EQ(part.PID(), c.pid);
        EXPECT_EQ(part.Content(), c.content);
        EXPECT_EQ(part.Text(), c.text);
    }
}

TEST(SysLogMsgPart, BuildsATagStepByStep)
{
    struct Step {
        void (*write)(TIdSysLogMsgPart &);
        std::string text;
    };
    const Step steps[] = {
        {[](TIdSysLogMsgPart &p) { p.SetPIDAvailable(true); }, "[-1]:"},
        {[](TIdSysLogMsgPart &p) { p.SetProcess("app"); }, "app[-1]:"},
        {[](TIdSysLogMsgPart &p) { p.SetPID(42); }, "app[42]:"},
        {[](TIdSysLogMsgPart &p) { p.SetContent(" hello"); }, "app[42]: hello"},
        {[](TIdSysLogMsgPart &p) { p.SetPID(-7); }, "app[-7]: hello"},
        {[](TIdSysLogMsgPart &p) { p.SetPIDAvailable(false); }, "app: hello"},
    };
    TIdSysLogMsgPart part;
    for (const Step &step : steps) {
        step.write(part);
        EXPECT_EQ(part.Text(), step.text);
    }
    EXPECT_EQ(part.Content(), " hello");
}

TEST(SysLogMsgPart, ContentWrittenOnAnEmptyPartGetsALeadingColon)
{
    TIdSysLogMsgPart part;
    part.SetContent("abc");
    EXPECT_EQ(part.Text(), ":abc");
}

TEST(SysLogMsgPart, SwitchingThePidOffOnABareTagEmptiesTheText)
{
    TIdSysLogMsgPart part;
    part.SetText("[-1]:");
    part.SetPIDAvailable(false);
    EXPECT_EQ(part.Text(), "");
    EXPECT_FALSE(part.PIDAvailable());
}

TEST(SysLogMsgPart, ProcessNamesAreCutToTheTagLimitAndToLettersAndDigits)
{
    struct Case {
        bool pidAvailable;
        std::string name;
        std::string kept;
    };
    const std::string forty(40, 'q');
    const Case cases[] = {
        {false, "my_app-2", "my"},
        {false, forty, std::string(31, 'q')},
        {true, forty, std::string(32 - 5, 'q')}, // "[42]:" takes five of the 32
        {false, "Zz09", "Zz09"},
        {false, "-lead", ""},
        {false, "caf\xe9", "caf"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TIdSysLogMsgPart part;
        part.SetPIDAvailable(c.pidAvailable);
        part.SetPID(42);
        part.SetProcess(c.name);
        EXPECT_EQ(part.Process(), c.kept);
        EXPECT_EQ(part.MaxProcessLength(), c.pidAvailable ? 27 : 31);
    }
}

TEST(SysLogMsgPart, APidThatIsNoIntegerFailsWithTheTrimmedBracketContent)
{
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"app[x1]: y", "x1"},
        {"app[ 4 2 ]: y", "4 2"},
        {"app[ ]: y", ""},
        {"app[$2A]: y", "$2A"},
        {"app[99999999999]: y", "99999999999"},
        {"app[%s%n]: y", "%s%n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        TIdSysLogMsgPart part;
        part.SetText(c.text);
        try {
            part.PID();
            ADD_FAILURE() << "PID was read";
        } catch (const EConvertError &e) {
            EXPECT_EQ(e.Message(), "'" + c.shown + "' is not a valid integer value");
        }
        // Every write that needs the current PID fails and leaves the text.
        EXPECT_THROW(part.SetContent("z"), EConvertError);
        EXPECT_THROW(part.SetProcess("b"), EConvertError);
        EXPECT_THROW(part.SetPIDAvailable(true), EConvertError);
        EXPECT_EQ(part.Text(), c.text);
        EXPECT_TRUE(part.PIDAvailable()); // stored before the rebuild failed
        part.SetPID(5);
        EXPECT_EQ(part.Text(), "app[5]: y");
    }
}

TEST(SysLogMsgPart, AssignmentCopiesTheTextOnly)
{
    TIdSysLogMsgPart source;
    source.SetPIDAvailable(true);
    source.SetText("app[1]: x");
    TIdSysLogMsgPart target;
    target.Assign(&source);
    EXPECT_EQ(target.Text(), "app[1]: x");
    EXPECT_FALSE(target.PIDAvailable());

    TIdSysLogMessage message;
    try {
        target.Assign(&message);
        FAIL() << "a message was assigned to a MSG part";
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), "Cannot assign a TIdSysLogMessage to a TIdSysLogMsgPart");
    }
}

TEST(SysLogMsgPart, ASubclassCanChangeTheTagEnding)
{
    // Always carries the process id, whatever PIDAvailable says.
    class TAlwaysPidPart : public TIdSysLogMsgPart {
    public:
        std::string PidSuffix(int32_t pid) const override { return "[" + std::to_string(pid) + "]:"; }
    };
    TAlwaysPidPart part;
    part.SetPID(9);
    part.SetProcess("app");
    EXPECT_EQ(part.Text(), "app[9]:");
    EXPECT_EQ(part.MaxProcessLength(), 32 - 4);
}

} // namespace
