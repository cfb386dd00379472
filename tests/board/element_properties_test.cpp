/*
 * Tests custom element properties, whose names and types are kept in a PROPERTY_TABLE. Setting a
 * value under a new name creates a definition and infers its type from the text; later values
 * under that name are read with the same type. Text values are stored once in the table and
 * shared, which is why the tests reuse one table across several properties and look at its
 * definitions as well as at the property.
 */
#include "board/elements/element_properties.hpp"

#include <gtest/gtest.h>

namespace kv {

namespace {

TEST(ElementProperties, TypeIsInferredOnFirstUseAndKept) {
    PROPERTY_TABLE table;
    EL_PROP prop;
    EXPECT_TRUE(prop.Set(table, "Height", "5"));
    EXPECT_EQ(prop.CustomPropertyTypeName(), "Number");
    // Height is a number by now, so this text is refused. The failed call clears the property's
    // definition and leaves no trace of the text in the table.
    EXPECT_FALSE(prop.Set(table, "Height", "top"));
    EXPECT_EQ(prop.definition, nullptr);
    EXPECT_EQ(table.FindPropertyDef("top", kPropInternedText), nullptr);
    EXPECT_TRUE(prop.Set(table, "Height", "1000.0"));
    EXPECT_EQ(prop.ToText(false), "Height=1000");
    // An exponent is not taken for a number when the type is inferred, so this new name becomes
    // text.
    EXPECT_TRUE(prop.Set(table, "Big", "1e3"));
    EXPECT_EQ(prop.CustomPropertyTypeName(), "Text");
    EXPECT_FALSE(prop.Set(table, "?", "1"));
}

TEST(ElementProperties, BooleansUseTheTrimmedText) {
    PROPERTY_TABLE table;
    EL_PROP prop;
    struct Case {
        const char* text;
        bool value;
    };
    // Only the word false, in upper, lower or mixed case and with blanks around it, counts as
    // false; the empty text is true. The table is shared, so the type is settled by the first
    // value, the empty one.
    for (const Case c : {Case{"", true}, Case{"FALSE", false}, Case{"True", true},
                         Case{" False", false}, Case{"false  ", false}}) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(prop.Set(table, "Fitted", c.text));
        EXPECT_EQ(prop.IsFalse(), !c.value);
    }
}

TEST(ElementProperties, SignedNumbers) {
    PROPERTY_TABLE table;
    EL_PROP prop;
    EXPECT_TRUE(prop.Set(table, "Angle", "-90"));
    EXPECT_EQ(prop.CustomPropertyTypeName(), "Number");
    EXPECT_EQ(prop.number, -90);
    EXPECT_TRUE(prop.Set(table, "Angle", "+45.5"));
    EXPECT_EQ(prop.number, 45.5);
    // The type is fixed as text beforehand. Otherwise -90 would be inferred as a number, as for
    // Angle above.
    table.FindOrAddPropertyDef("Label", kPropText);
    EXPECT_TRUE(prop.Set(table, "Label", "-90"));
    EXPECT_EQ(prop.CustomPropertyTypeName(), "Text");
    EXPECT_EQ(prop.ToText(true), "-90");
    EXPECT_TRUE(prop.Set(table, "Label", "--9"));
    EXPECT_EQ(prop.ToText(true), "--9");
}

TEST(ElementProperties, NumbersAndNamesReadBackAsWritten) {
    PROPERTY_TABLE table;
    const struct {
        const char* value;
        const char* written;
    } cases[] = {
        {"1.23456789", "Height=1.23456789"},
        {"1234567", "Height=1234567"},
        {"0.00001", "Height=1e-05"},
        {"100000000000000000000000", "Height=1e+23"},
        {"-0.1", "Height=-0.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EL_PROP written;
        ASSERT_TRUE(written.Set(table, "Height", c.value));
        EXPECT_EQ(written.ToText(false), c.written);
        EL_PROP read;
        // Text such as 1e-05 can be read back because Height is already defined as a number; under
        // a new name it would become text.
        ASSERT_TRUE(read.SetFromText(table, written.ToText(false), false));
        EXPECT_TRUE(read.Matches(written));
    }
    EL_PROP blank;
    // The name ends in a blank. Reading the written text must still find the same definition, for
    // SetFromText with false refuses unknown names.
    ASSERT_TRUE(blank.Set(table, "Depth ", "2"));
    EL_PROP read;
    EXPECT_TRUE(read.SetFromText(table, blank.ToText(false), false));
    EXPECT_TRUE(read.Matches(blank));
}

TEST(ElementProperties, NamesAndInternedValuesDoNotCollide) {
    PROPERTY_TABLE table;
    EL_PROP a;
    EL_PROP b;
    EXPECT_TRUE(a.Set(table, "Part", "Layer"));
    EXPECT_TRUE(b.Set(table, "Layer", "top"));
    EXPECT_EQ(b.CustomPropertyTypeName(), "Text");
    EXPECT_TRUE(a.Set(table, "Part", "Layer"));
    EXPECT_EQ(a.ToText(false), "Part=Layer");
    // Part, Layer as a value, Layer as a name, and top. Setting Part a second time adds nothing.
    EXPECT_EQ(table.AllDefinitions().size(), 4u);
}

TEST(ElementProperties, PatternsAndSharedText) {
    PROPERTY_TABLE table;
    EL_PROP r1;
    EL_PROP r2;
    EL_PROP pattern;
    ASSERT_TRUE(r1.Set(table, "Ref", "U1"));
    ASSERT_TRUE(r2.Set(table, "Ref", "U1"));
    EXPECT_EQ(r1.reference, r2.reference);
    EXPECT_TRUE(r1.Matches(r2));
    // The blanks are trimmed, and a lone question mark makes a pattern. It matches from either
    // side of the comparison.
    ASSERT_TRUE(pattern.Set(table, "Ref", " ? "));
    EXPECT_EQ(pattern.ToText(false), "Ref=?");
    EXPECT_EQ(pattern.CustomPropertyTypeName(), "Pattern");
    EXPECT_TRUE(pattern.Matches(r1));
    EXPECT_TRUE(r1.Matches(pattern));
    // A pattern has no value to infer a type from, so it cannot define a new name. The property
    // then prints without one.
    EXPECT_FALSE(pattern.Set(table, "Nothing", "?"));
    EXPECT_EQ(pattern.ToText(false), "?");
    EXPECT_FALSE(r1.SetFromText(table, "Missing=1", false));
    EXPECT_TRUE(r1.SetFromText(table, "Ref = U2", false));
    EXPECT_EQ(r1.ToText(true), "U2");
}

TEST(ElementProperties, ListsAndComponentPins) {
    PROPERTY_TABLE table;
    EL_PROP_LIST list;
    EXPECT_EQ(ComponentPinText(table, list), "");
    SetComponentNameAndPin(table, list, "U1", "7");
    EXPECT_EQ(ComponentPinText(table, list), "U1-7");
    SetComponentName(table, list, "U2");
    // The new name replaces the old one in its entry, and the pin is kept, so the list still has
    // two entries.
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(ComponentPinText(table, list), "U2-7");
    EL_PROP_LIST nameOnly;
    SetComponentNameAndPin(table, nameOnly, "U1", "");
    // With an empty pin the hyphen is left out too.
    EXPECT_EQ(ComponentPinText(table, nameOnly), "U1");
    EXPECT_EQ(PropListMemorySize(list), 36u);
}

} // namespace

} // namespace kv
