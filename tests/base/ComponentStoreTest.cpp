/*
 * Round-trips components through ComponentStore's text form. Save writes an "object Name: Class"
 * block with one line for each stored property that differs from its default, naming sub-object
 * properties with a dot and escaping bytes in strings. Load finds the named child of an owner,
 * applies the values in stored order while IsLoading is true, and then calls Loaded. The test
 * component logs each setter call, so the order and the loading flag can be checked.
 */
#include "tests/support/StoredComponent.h"
#include "base/Component.h"
#include "base/ComponentStore.h"
#include "base/Exceptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A small component with a sub-object, recording the order of writes.
class TTestPart : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(std::string Text READ Text WRITE SetText)
    Q_PROPERTY(int Derived READ Derived WRITE SetDerived STORED false)
public:
    using TPersistent::TPersistent;
    std::string Text() const { return text_; }
    void SetText(const std::string &t) { text_ = t; }
    // Derived is marked STORED false, so it is never written even though it changes with Text.
    int Derived() const { return int(text_.size()); }
    // The setter ignores its value; it is there only so the property has a WRITE.
    void SetDerived(int) {}

private:
    std::string text_;
};

class TTestComponent : public TComponent {
    Q_OBJECT
public:
    // Q_ENUM lets the mode be written by its name, as mdTwo.
    enum TMode { mdOne, mdTwo };
    Q_ENUM(TMode)
private:
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(int Count READ Count WRITE SetCount)
    Q_PROPERTY(std::string Host READ Host WRITE SetHost)
    Q_PROPERTY(TMode Mode READ Mode WRITE SetMode)
    Q_PROPERTY(TTestPart *Part READ Part)
public:
    // The part is a child of the component, so it is deleted along with it.
    Q_INVOKABLE explicit TTestComponent(QObject *owner = nullptr) : TComponent(owner), part_(new TTestPart(this)) {}

    bool Active() const { return active_; }
    // The log records whether IsLoading was set when the setter ran.
    void SetActive(bool v) { active_ = v; log.push_back(std::string("Active") + (IsLoading() ? " while loading" : "")); }
    int Count() const { return count_; }
    void SetCount(int v) { count_ = v; log.push_back("Count"); }
    std::string Host() const { return host_; }
    void SetHost(const std::string &v) { host_ = v; log.push_back("Host"); }
    TMode Mode() const { return mode_; }
    void SetMode(TMode m) { mode_ = m; log.push_back("Mode"); }
    TTestPart *Part() const { return part_; }

    // The base step runs first and then the log entry, so "Loaded" comes last.
    void Loaded() override
    {
        TComponent::Loaded();
        log.push_back("Loaded");
    }

    std::vector<std::string> log;

private:
    bool active_ = false;
    // With 13 as its default, Count is written only when it differs, as with -2 below.
    int count_ = 13;
    std::string host_;
    TMode mode_ = mdOne;
    TTestPart *part_;
};

namespace {

TEST(ComponentStore, WritesOnlyStoredPropertiesThatDifferFromTheirDefaults)
{
    TTestComponent c;
    c.SetName("Sample");
    // Nothing differs from the defaults, so only the header and "end" are written.
    EXPECT_EQ(ComponentStore::Save({&c}), "object Sample: TTestComponent\nend\n");

    c.SetActive(true);
    // Six bytes: the quote, the backslash and 0xff come out as \x escapes.
    c.SetHost(std::string("a\"b\\c\xff", 6));
    c.SetMode(TTestComponent::mdTwo);
    c.Part()->SetText("x");
    EXPECT_EQ(ComponentStore::Save({&c}),
              "object Sample: TTestComponent\n"
              "  Active = true\n"
              "  Host = \"a\\x22b\\x5cc\\xff\"\n"
              "  Mode = mdTwo\n"
              "  Part.Text = \"x\"\n"
              "end\n");
}

TEST(ComponentStore, ReadsBackInStoredOrderThenRunsTheEndOfLoadingStep)
{
    TTestComponent source;
    source.SetName("Sample");
    source.SetActive(true);
    source.SetCount(-2);
    // An embedded NUL and a high byte check that strings survive byte for byte.
    source.SetHost(std::string("h\0\x80", 3));
    source.SetMode(TTestComponent::mdTwo);
    source.Part()->SetText("line\r\nnext");
    const QString stored = ComponentStore::Save({&source});

    QObject window;
    auto *target = LoadStoredComponent<TTestComponent>(stored, "Sample", window);

    // The setters run in property declaration order. Active sees IsLoading true, and Loaded comes
    // after every value is set.
    EXPECT_EQ(target->log, (std::vector<std::string>{"Active while loading", "Count", "Host", "Mode", "Loaded"}));
    EXPECT_FALSE(target->IsLoading());
    EXPECT_EQ(target->Count(), -2);
    EXPECT_EQ(target->Host(), std::string("h\0\x80", 3));
    EXPECT_EQ(target->Mode(), TTestComponent::mdTwo);
    EXPECT_EQ(target->Part()->Text(), "line\r\nnext");
}

TEST(ComponentStore, RefusesTextItCannotPlace)
{
    QObject window;
    auto *target = new TTestComponent(&window);
    target->SetName("Sample");
    // A name with no matching child, an unknown property, a bad integer and an unknown enum name
    // each throw EConvertError.
    EXPECT_THROW(ComponentStore::Load("object Other: TTestComponent\nend\n", &window), EConvertError);
    EXPECT_THROW(ComponentStore::Load("object Sample: TTestComponent\n  Nope = 1\nend\n", &window), EConvertError);
    EXPECT_THROW(ComponentStore::Load("object Sample: TTestComponent\n  Count = abc\nend\n", &window), EConvertError);
    EXPECT_THROW(ComponentStore::Load("object Sample: TTestComponent\n  Mode = mdThree\nend\n", &window), EConvertError);
}

TEST(Persistent, GeneralAssignmentRefusesOtherClasses)
{
    TTestComponent a;
    TTestPart part;
    try {
        // Assigning between unrelated classes throws, and the message names both classes.
        a.Assign(&part);
        FAIL();
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), "Cannot assign a TTestPart to a TTestComponent");
    }
}

} // namespace

#include "ComponentStoreTest.moc"
