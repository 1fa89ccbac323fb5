// The records as the web remote's page sends and receives them: JSON objects pinned by their
// literal text, and every kind of bad input refused without a record.
#include "server/web/WebRecordJson.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <string>

using zserver::RecordFromJson;
using zserver::RecordToJson;

TEST(WebRecordJson, ARecordIsOneObjectWithItsFiveFields)
{
    // FromUTF8 keeps the name independent of the locale. The expected text fixes the field order
    // and the absence of spaces; quotes and the newline are escaped, while ö stays as plain UTF-8.
    const CMsg msg(1097, 12, -1, wxString::FromUTF8("Björn <x> \"q\"\n"), "");
    EXPECT_EQ(RecordToJson(msg), "{\"code\":1097,\"v1\":12,\"v2\":-1,\"t1\":\"Björn <x> \\\"q\\\"\\n\",\"t2\":\"\"}");
    CMsg end;
    // The end flag is set to show that it does not appear in the object.
    end.m_bEnd = 1;
    EXPECT_EQ(RecordToJson(end), "{\"code\":0,\"v1\":0,\"v2\":0,\"t1\":\"\",\"t2\":\"\"}");
}

TEST(WebRecordJson, ThePageSendsObjectsWhoseMissingFieldsAreZeroOrEmpty)
{
    // The cases also show that unknown fields are ignored, a null text counts as empty, 3.0 passes
    // as the whole number 3, and both ends of the int range are accepted. The lowest int is
    // written as a subtraction because 2147483648 does not fit an int.
    struct Case
    {
        const char* json;
        int code, v1, v2;
        const char* t1;
        const char* t2;
    } cases[] = {
        {R"({"code":100,"v1":40045,"v2":0,"t1":"","t2":""})", 100, 40045, 0, "", ""},
        {R"({"code":200,"v1":-127,"v2":123})", 200, -127, 123, "", ""},
        {R"({"code":1050,"v2":1,"t1":"<Playlist><Item title=\"Åskans sång\"/></Playlist>"})", 1050, 0, 1,
         "<Playlist><Item title=\"Åskans sång\"/></Playlist>", ""},
        {R"({"code":1009,"t1":"Kitchen:1:","t2":"Kitchen","extra":[1,2]})", 1009, 0, 0, "Kitchen:1:", "Kitchen"},
        {R"({"code":2147483647,"v1":-2147483648,"v2":3.0,"t1":null})", 2147483647, -2147483647 - 1, 3, "", ""},
    };
    for (const Case& c : cases) {
        // Old values fill the record first, so a missing field must be reset: the second case has
        // no t1 and must give an empty text, not "old".
        CMsg msg(7, 7, 7, "old", "old");
        msg.m_bEnd = 0;
        std::string error;
        ASSERT_TRUE(RecordFromJson(c.json, msg, error)) << c.json << ": " << error;
        EXPECT_EQ(msg.m_bEnd, 0) << c.json;
        EXPECT_EQ(msg.m_nCode, c.code) << c.json;
        EXPECT_EQ(msg.m_nValue1, c.v1) << c.json;
        EXPECT_EQ(msg.m_nValue2, c.v2) << c.json;
        EXPECT_EQ(msg.m_strText1, wxString::FromUTF8(c.t1)) << c.json;
        EXPECT_EQ(msg.m_strText2, wxString::FromUTF8(c.t2)) << c.json;
    }
}

TEST(WebRecordJson, WhatIsNotSuchAnObjectGivesNoRecord)
{
    // The code is required and must be a whole number within int. Cut to 32 bits, 4294967296 would
    // become 0 and pass for a valid code, so it has to be refused.
    const char* bad[] = {
        "", "not json", "[]", "42", "\"text\"", "{}", R"({"v1":1})", R"({"code":"100"})", R"({"code":1.5})",
        R"({"code":4294967296})", R"({"code":-2147483649})", R"({"code":1e300})", R"({"code":100,"v1":true})",
        R"({"code":100,"t1":5})", R"({"code":100,"t2":{"a":1}})", R"({"code":100)", R"({"code":[100]})",
    };
    for (const char* json : bad) {
        // Several inputs have a good code and a bad later field, such as t2 holding an object. The
        // code must still be 5 afterwards, so nothing may be stored before every field has passed.
        CMsg msg(5, 6, 7, "keep", "keep");
        std::string error;
        EXPECT_FALSE(RecordFromJson(json, msg, error)) << json;
        EXPECT_FALSE(error.empty()) << json;
        EXPECT_EQ(msg.m_nCode, 5) << json << " changed the record";
        EXPECT_EQ(msg.m_strText1, "keep") << json;
    }
}

TEST(WebRecordJson, ALoneSurrogateBecomesAReplacementCharacterBothWays)
{
    CMsg msg;
    std::string error;
    // In the raw string the escape reaches the parser as written: a low surrogate with no high one
    // before it.
    ASSERT_TRUE(RecordFromJson(R"({"code":1050,"t1":"a\uDEFAb"})", msg, error)) << error;
    EXPECT_TRUE(msg.m_strText1.StartsWith("a")) << "what is valid stays";
    EXPECT_NE(msg.m_strText1.find(wxUniChar(0xFFFD)), wxString::npos);
    const std::string json = RecordToJson(msg);
    CMsg again;
    ASSERT_TRUE(RecordFromJson(json, again, error)) << json << ": " << error;
    // Once replaced, the text survives another trip unchanged.
    EXPECT_EQ(again.m_strText1, msg.m_strText1);

    // A text of the records port with a lone surrogate goes to browsers as valid UTF-8.
    wxString lone = "x";
    lone.append(wxUniChar(0xDC00));
    const std::string sent = RecordToJson(CMsg(1060, 0, 0, lone, ""));
    // GLib's check rejects encoded surrogates, so it fails if the lone unit is passed through as
    // three bytes.
    EXPECT_TRUE(g_utf8_validate(sent.data(), static_cast<gssize>(sent.size()), nullptr)) << sent;
}
