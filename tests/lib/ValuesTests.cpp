#include "base/Exception.h"
#include "base/Object.h"
#include "base/OleVariant.h"
#include "base/VarRec.h"
#include "base/Variant.h"
#include "base/WideString.h"
#include "lib/Lib.h"
#include "support/CommandOutput.h"
#include "support/Wow64.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cwctype>
#include <string>

namespace {

struct TWidget : TObject {};
struct TGadget : TObject {};

TEST(VariantTest, KindsAndStrictTextConversion) {
    EXPECT_EQ(Variant().VarType(), varEmpty);
    EXPECT_EQ(Variant::Null().VarType(), varNull);
    EXPECT_EQ(Variant(L"x").VarType(), varUString);
    EXPECT_EQ(Variant(int64_t{1}).VarType(), varInt64);
    EXPECT_EQ(Variant().ToString(), L"");
    EXPECT_EQ(Variant(true).ToString(), L"True");
    EXPECT_EQ(Variant(-12).ToString(), L"-12");
    EXPECT_EQ(Variant(2.5).ToString(), L"2.5");
    EXPECT_EQ(Variant(1.5e20).ToString(), L"1.5E20");
    EXPECT_EQ(Variant(TCurrency{123450}).ToString(), L"12.345");
    EXPECT_EQ(Variant(TCurrency{-5}).ToString(), L"-0.0005");
    EXPECT_EQ(Variant(TCurrency{70000}).ToString(), L"7");
    try {
        (void)Variant::Null().ToString();
        ADD_FAILURE() << "a null has no text";
    } catch (const EVariantTypeCastError& e) {
        EXPECT_EQ(e.Message(), L"Could not convert variant of type (Null) into type (UnicodeString)");
    }
}

TEST(VariantTest, EqualityAcrossKinds) {
    EXPECT_TRUE(Variant(3) == Variant(int64_t{3}));
    EXPECT_TRUE(Variant(3) == Variant(3.0));
    EXPECT_TRUE(Variant(L"3") == Variant(3));
    EXPECT_FALSE(Variant(L"a") == Variant(L"A"));
    EXPECT_TRUE(Variant() == Variant(L""));
    EXPECT_TRUE(Variant() == Variant(0));
    EXPECT_TRUE(Variant::Null() == Variant::Null());
    EXPECT_FALSE(Variant::Null() == Variant());
    EXPECT_FALSE(Variant(0) == Variant::Null());
    EXPECT_THROW((void)(Variant(L"abc") == Variant(1)), EVariantTypeCastError);
}

TEST(ValuesTest, IifIfInCompareAndSwap) {
    EXPECT_EQ(TLib::Iif(false, Variant(1)).VarType(), varEmpty);
    EXPECT_EQ(TLib::Iif(true, Variant(L"a"), Variant(L"b")).ToString(), L"a");
    EXPECT_EQ(TLib::Iif(false, Variant(L"a"), Variant(L"b")).ToString(), L"b");
    EXPECT_TRUE(TLib::IfIn(Variant(3), {Variant(1), Variant(2), Variant(3)}));
    EXPECT_FALSE(TLib::IfIn(Variant(3), {}));
    EXPECT_FALSE(TLib::IfIn(Variant::Null(), {Variant(), Variant(0)}));
    EXPECT_TRUE(TLib::Compare(Variant(L"x"), Variant(L"x")));
    Variant a(1), b(L"two");
    TLib::Swap(a, b);
    EXPECT_EQ(a.ToString(), L"two");
    EXPECT_EQ(b.ToInteger(), 1);
}

TEST(EnumTest, FindsTextsIgnoringAsciiCaseAndRaisesOnOtherKinds) {
    EXPECT_EQ(TLib::Enum(L"b", {std::wstring(L"a"), std::wstring(L"B")}), 1);
    EXPECT_EQ(TLib::Enum(L"a", {std::wstring(L"a"), int32_t{7}}), 0);
    EXPECT_EQ(TLib::Enum(L"x", {std::wstring(L"a")}), -1);
    EXPECT_EQ(TLib::Enum(L"C", {'c'}), 0);
    EXPECT_EQ(TLib::Enum(L"s", {std::string("S")}), 0);
    EXPECT_EQ(TLib::Enum(L"w", {WideString(L"W")}), 0);
    for (const TVarRec& unsupported : {TVarRec(int32_t{7}), TVarRec(L'x'), TVarRec(true), TVarRec(int64_t{1}),
                                       TVarRec(L"pointer"), TVarRec(Variant(1))}) {
        try {
            TLib::Enum(L"x", {std::wstring(L"a"), unsupported});
            ADD_FAILURE() << "kind " << static_cast<int>(unsupported.Kind);
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), L"dlLib.Enum(string): Unsupported type");
        }
    }
}

TEST(EnumTest, FindsObjectsAndClassesByReference) {
    TWidget first, second;
    const TObject* missing = nullptr;
    EXPECT_EQ(
        TLib::Enum(&second, {static_cast<const TObject*>(&first), static_cast<const TObject*>(&second)}), 1);
    EXPECT_EQ(TLib::Enum(missing, {static_cast<const TObject*>(&first)}), -1);
    EXPECT_EQ(TLib::Enum(&typeid(TGadget), {&typeid(TWidget), &typeid(TGadget)}), 1);
}

TEST(GeneralVarTypeTest, ClassesEveryKind) {
    struct TCase {
        Variant Value;
        TGeneralVarType Expected;
    };
    for (const TCase& c :
         {TCase{Variant::Null(), gvtUnknown}, TCase{Variant(), gvtUnknown}, TCase{Variant(true), gvtUnknown},
          TCase{Variant(L"x"), gvtString}, TCase{Variant::OfKind(varOleStr, std::wstring(L"x")), gvtString},
          TCase{Variant::OfKind(varString, std::wstring(L"x")), gvtString},
          TCase{Variant(int64_t{5}), gvtInteger}, TCase{Variant::OfKind(varByte, int64_t{5}), gvtInteger},
          TCase{Variant::OfKind(varSmallint, int64_t{5}), gvtInteger}, TCase{Variant(2.5), gvtFloat},
          TCase{Variant::OfKind(varSingle, 2.5), gvtFloat}, TCase{Variant(TCurrency{1}), gvtFloat},
          TCase{Variant(TDateTime{45000.5}), gvtDate}}) {
        EXPECT_EQ(TLib::GeneralVarType(c.Value), c.Expected) << c.Value.VarType();
        EXPECT_EQ(TLib::IsIntegerVariant(c.Value), c.Expected == gvtInteger);
        EXPECT_EQ(TLib::IsStringVariant(c.Value), c.Expected == gvtString);
    }
}

TEST(ConversionTest, VarToIntAndPackLongInt) {
    EXPECT_EQ(TLib::VarToInt(Variant::Null()), 0);
    EXPECT_EQ(TLib::VarToInt(Variant()), 0);
    EXPECT_EQ(TLib::VarToInt(Variant(L" 42 ")), 42);
    EXPECT_EQ(TLib::VarToInt(Variant(2.5)), 2); // halves round to even
    EXPECT_EQ(TLib::VarToInt(Variant(3.5)), 4);
    EXPECT_THROW(TLib::VarToInt(Variant(L"abc")), EVariantTypeCastError);
    EXPECT_THROW(TLib::VarToInt(Variant(int64_t{1} << 40)), EVariantTypeCastError);
    EXPECT_EQ(TLib::PackLongInt(1, 2), 65538);
    EXPECT_EQ(TLib::PackLongInt(0xFFFF, 0), -65536);
    EXPECT_EQ(TLib::PackLongInt(0x8000, 1), static_cast<int32_t>(0x80000001u));
}

TEST(OleTest, StringVariantAndArrayWithBoundsFromOne) {
    const OleVariant text = TLib::StringToOleVariant(L"héllo");
    ASSERT_EQ(text.Get().vt, VT_BSTR);
    EXPECT_EQ(std::wstring(text.Get().bstrVal, SysStringLen(text.Get().bstrVal)), L"héllo");

    OleVariant array = TLib::StringToOleVariant(L"replaced");
    TLib::StringToOleArray(array, {L"a", L"b", L"c"});
    ASSERT_EQ(array.Get().vt, VT_ARRAY | VT_VARIANT);
    SAFEARRAY* safe = array.Get().parray;
    LONG lower = 0, upper = 0;
    SafeArrayGetLBound(safe, 1, &lower);
    SafeArrayGetUBound(safe, 1, &upper);
    EXPECT_EQ(SafeArrayGetDim(safe), 1u);
    EXPECT_EQ(lower, 1);
    EXPECT_EQ(upper, 3);
    LONG index = 2;
    VARIANT element;
    VariantInit(&element);
    SafeArrayGetElement(safe, &index, &element);
    EXPECT_EQ(element.vt, VT_BSTR);
    EXPECT_STREQ(element.bstrVal, L"b");
    VariantClear(&element);

    TLib::StringToOleArray(array, {});
    SafeArrayGetLBound(array.Get().parray, 1, &lower);
    SafeArrayGetUBound(array.Get().parray, 1, &upper);
    EXPECT_EQ(lower, 1);
    EXPECT_EQ(upper, 0);
}

TEST(GuidTest, TextFormsAndParsing) {
    EXPECT_EQ(TLib::GUIDToString(GUID{}), L"00000000-0000-0000-0000-000000000000");
    EXPECT_TRUE(TLib::Empty(GUID{}));
    const GUID parsed = TLib::StringToGUID(L"6B29FC40-CA47-1067-B31D-00DD010662DA");
    EXPECT_FALSE(TLib::Empty(parsed));
    EXPECT_EQ(parsed.Data1, 0x6B29FC40u);
    EXPECT_EQ(parsed.Data4[7], 0xDA);
    EXPECT_TRUE(TLib::Compare(parsed, TLib::StringToGUID(L"{6b29fc40-ca47-1067-b31d-00dd010662da}")));
    EXPECT_TRUE(TLib::Compare(parsed, TLib::StringToGUID(L"{6B29FC40-CA47-1067-B31D-00DD010662DA")));
    EXPECT_EQ(TLib::GUIDToString(parsed), L"6B29FC40-CA47-1067-B31D-00DD010662DA");
    GUID oneByte{};
    oneByte.Data4[7] = 1;
    EXPECT_FALSE(TLib::Empty(oneByte));
    EXPECT_FALSE(TLib::Compare(oneByte, GUID{}));
}

TEST(GuidTest, MalformedTextsRaiseWithTheBracedText) {
    struct TCase {
        std::wstring Text, Shown;
    };
    for (const TCase& c :
         {TCase{L"6B29FC40-CA47-1067-B31D-00DD010662D", L"{6B29FC40-CA47-1067-B31D-00DD010662D}"},
          TCase{L"6B29FC40ACA47-1067-B31D-00DD010662DA", L"{6B29FC40ACA47-1067-B31D-00DD010662DA}"},
          TCase{L"{6B29FC40-CA47-1067-B31D-00DD010662DG}", L"{6B29FC40-CA47-1067-B31D-00DD010662DG}"},
          TCase{L"", L"{}"},
          TCase{L"x{6B29FC40-CA47-1067-B31D-00DD010662DA}", L"x{6B29FC40-CA47-1067-B31D-00DD010662DA}"}}) {
        try {
            TLib::StringToGUID(c.Text);
            ADD_FAILURE() << testing::PrintToString(c.Text);
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), L"'" + c.Shown + L"' is not a valid GUID value");
        }
    }
}

TEST(GuidTest, NewGuidsAndUniqueNames) {
    const std::wstring text = TLib::CreateGUIDAsString();
    ASSERT_EQ(text.size(), 36u);
    for (size_t hyphen : {8u, 13u, 18u, 23u})
        EXPECT_EQ(text[hyphen], L'-');
    EXPECT_EQ(text.find_first_not_of(L"0123456789abcdef-"), std::wstring::npos);
    EXPECT_NE(text, TLib::CreateGUIDAsString());
    const std::wstring name = TLib::UniqueClassName(L"T");
    EXPECT_EQ(name.size(), 37u);
    EXPECT_EQ(name[0], L'T');
    EXPECT_EQ(name.find(L'-'), std::wstring::npos);
    EXPECT_EQ(name[9], L'_');
}

TEST(GuidTest, MachineGuidIsWhatRegExeShowsInTheSixtyFourBitView) {
    unsigned long code = 0;
    const std::string output = RunAndCapture(
        L"reg.exe query \"HKLM\\SOFTWARE\\Microsoft\\Cryptography\" /v MachineGuid /reg:64", code);
    ASSERT_EQ(code, 0u) << output;
    const size_t type = output.find("REG_SZ");
    ASSERT_NE(type, std::string::npos) << output;
    const size_t start = output.find_first_not_of(' ', type + 6);
    std::string shown = output.substr(start, output.find_first_of("\r\n", start) - start);
    for (char& c : shown)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    EXPECT_EQ(TLib::GetMachineGUID(), std::wstring(shown.begin(), shown.end()));
    EXPECT_EQ(TLib::GetMachineGUID().size(), 36u);
}

// On 64-bit Windows a 32-bit program's view of the key holds no MachineGuid: it reads the value
// every 64-bit process reads only through the 64-bit view.
TEST(GuidTest, AThirtyTwoBitProgramReadsTheMachineGuidASixtyFourBitProcessReads) {
    SKIP_UNLESS_WOW64();
    const auto native = NativeRegistryValue(L"HKLM\\SOFTWARE\\Microsoft\\Cryptography", L"MachineGuid");
    ASSERT_TRUE(native) << "the 64-bit reg.exe finds no MachineGuid";
    std::wstring expected = *native;
    for (wchar_t& unit : expected)
        unit = static_cast<wchar_t>(std::towlower(unit));

    EXPECT_EQ(TLib::GetMachineGUID(), expected);

    wchar_t ownView[128] = {};
    DWORD size = sizeof ownView;
    EXPECT_NE(RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Cryptography", L"MachineGuid",
                           RRF_RT_REG_SZ, nullptr, ownView, &size),
              ERROR_SUCCESS)
        << "the 32-bit view holds a MachineGuid too, so this test cannot tell the views apart";
}

TEST(IntegerTextTest, OnlyAsciiDigitsWithAnOptionalSignMakeAnInteger) {
    struct TCase {
        const wchar_t* Text;
        bool Valid;
        int64_t Value;
    };
    for (const TCase& c :
         {TCase{L"0", true, 0}, TCase{L"-0", true, 0}, TCase{L"+17", true, 17}, TCase{L" 42 ", true, 42},
          TCase{L"-2147483648", true, INT32_MIN}, TCase{L"9223372036854775807", true, INT64_MAX},
          TCase{L"-9223372036854775808", true, INT64_MIN}, TCase{L"9223372036854775808", false, 0},
          TCase{L"\uFF11\uFF12", false, 0}, TCase{L"1\u00B2", false, 0}, TCase{L"\u0661", false, 0},
          TCase{L"12a", false, 0}, TCase{L"1 2", false, 0}, TCase{L"", false, 0}, TCase{L"-", false, 0},
          TCase{L"+-1", false, 0}, TCase{L"0x10", false, 0}}) {
        const std::string shown = testing::PrintToString(std::wstring(c.Text));
        if (c.Valid) {
            EXPECT_EQ(Variant(c.Text).ToInt64(), c.Value) << shown;
        } else {
            EXPECT_THROW(Variant(c.Text).ToInt64(), EVariantTypeCastError) << shown;
            EXPECT_THROW(TLib::VarToInt(Variant(c.Text)), EVariantTypeCastError) << shown;
        }
    }
}

TEST(ConversionTest, ValuesBeyondTheTargetRangeAreConversionErrors) {
    const Variant beyond[] = {Variant(uint64_t{1} << 63),
                              Variant(L"1e30"),
                              Variant(L"9223372036854775808"),
                              Variant(1e30),
                              Variant(-1e30),
                              Variant(std::nan(""))};
    for (const Variant& value : beyond) {
        EXPECT_THROW(value.ToInt64(), EVariantTypeCastError) << value.VarType();
        EXPECT_THROW(value.ToInteger(), EVariantTypeCastError) << value.VarType();
    }
    EXPECT_EQ(Variant((uint64_t{1} << 63) - 1).ToInt64(), INT64_MAX);
    try {
        Variant(uint64_t{1} << 63).ToInteger();
    } catch (const EVariantTypeCastError& e) {
        EXPECT_EQ(e.Message(), L"Could not convert variant of type (UInt64) into type (Integer)");
    }
    EXPECT_THROW(Variant(L"1e999").ToDouble(), EVariantTypeCastError);
    EXPECT_THROW(Variant(L"-1e999").ToDouble(), EVariantTypeCastError);
    EXPECT_DOUBLE_EQ(Variant(L"1e-999").ToDouble(), 0.0) << "too small is zero, not an error";
    EXPECT_EQ(Variant(L"763488104956226.93749").ToDouble(), 763488104956226.875) << "correctly rounded";
}

TEST(ConversionTest, DatesWithoutACalendarDayAreConversionErrors) {
    // The system shows dates from 1 January 1601; the type holds them up to 31 December 9999.
    for (double value : {3e6, -7e5, -109206.0, std::nan(""), HUGE_VAL}) {
        EXPECT_THROW(Variant(TDateTime{value}).ToString(), EVariantTypeCastError) << value;
        EXPECT_THROW(TLib::NotEmpty(Variant(TDateTime{value})), EVariantTypeCastError) << value;
    }
    // The first and last day that can be shown, in the prefix's en-US format.
    EXPECT_EQ(Variant(TDateTime{-109205.0}).ToString(), L"1/1/1601");
    EXPECT_EQ(Variant(TDateTime{2958465.5}).ToString(), L"12/31/9999 12:00:00 PM");
    // A time just before midnight stays on its day.
    EXPECT_EQ(Variant(TDateTime{45000.99999}).ToString(), L"3/15/2023 11:59:59 PM");
    EXPECT_EQ(Variant(TDateTime{-1.25}).ToString(), L"12/29/1899 6:00:00 AM");
}

TEST(EnumTest, ANullObjectIsNotFoundAmongTextsNumbersAndVariants) {
    const TObject* missing = nullptr;
    EXPECT_EQ(TLib::Enum(missing, {std::wstring(L"x")}), -1);
    EXPECT_EQ(TLib::Enum(missing,
                         {std::string("x"), static_cast<long double>(0), TCurrency{0}, TVarRec(Variant())}),
              -1);
    EXPECT_EQ(TLib::Enum(missing, {std::wstring(L"x"), static_cast<void*>(nullptr)}), 1);
}

} // namespace
