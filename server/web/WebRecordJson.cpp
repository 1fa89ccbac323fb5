/*
 * Turns a record into one JSON object and back, using json-glib. Writing builds the five members
 * in a fixed order. Reading parses the text, then hands each member to TakeInt or TakeText, which
 * check its type and fill a local record. The caller's record is assigned only after all five
 * pass, so a refused text leaves it unchanged and sets the error.
 */
#include "server/web/WebRecordJson.h"

#include "server/ServerText.h"

#include <json-glib/json-glib.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

namespace zserver {

namespace {
// Deleter for unique_ptr with the release function fixed at compile time. GObjects use T = void
// because g_object_unref takes an untyped pointer; a JsonNode has its own unref.
template <typename T, void (*F)(T*)>
struct GFree
{
    void operator()(T* p) const { F(p); }
};
using Builder = std::unique_ptr<JsonBuilder, GFree<void, g_object_unref>>;
using Parser = std::unique_ptr<JsonParser, GFree<void, g_object_unref>>;
using Node = std::unique_ptr<JsonNode, GFree<JsonNode, json_node_unref>>;

// An absent or null member succeeds and leaves `out` at the value it came with. The node belongs
// to the object and must not be released here.
bool TakeInt(JsonObject* object, const char* name, int32_t& out, std::string& error)
{
    JsonNode* node = json_object_get_member(object, name);
    if (!node || JSON_NODE_HOLDS_NULL(node))
        return true;
    if (!JSON_NODE_HOLDS_VALUE(node)) {
        error = std::string("\"") + name + "\" is not a number";
        return false;
    }
    const GType type = json_node_get_value_type(node);
    if (type == G_TYPE_INT64) {
        const gint64 v = json_node_get_int(node);
        // Compared while still 64 bits wide: 2147483648 is refused here, whereas narrowing first
        // would change its value.
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
            error = std::string("\"") + name + "\" is out of range";
            return false;
        }
        out = static_cast<int32_t>(v);
        return true;
    }
    if (type == G_TYPE_DOUBLE) {
        const double d = json_node_get_double(node);
        // A number written with a fraction or exponent arrives as a double: 3.0 is taken as 3, 2.5
        // is refused. The finite and range tests must precede the cast, which is undefined for
        // values an int32_t cannot hold.
        if (!std::isfinite(d) || d != std::floor(d) || d < std::numeric_limits<int32_t>::min() ||
            d > std::numeric_limits<int32_t>::max()) {
            error = std::string("\"") + name + "\" is not a 32-bit integer";
            return false;
        }
        out = static_cast<int32_t>(d);
        return true;
    }
    error = std::string("\"") + name + "\" is not a number";
    return false;
}

bool TakeText(JsonObject* object, const char* name, wxString& out, std::string& error)
{
    JsonNode* node = json_object_get_member(object, name);
    if (!node || JSON_NODE_HOLDS_NULL(node))
        return true;
    // The value type may only be asked of a node that holds a value, so arrays and objects are
    // ruled out first.
    if (!JSON_NODE_HOLDS_VALUE(node) || json_node_get_value_type(node) != G_TYPE_STRING) {
        error = std::string("\"") + name + "\" is not a text";
        return false;
    }
    // JSON may escape a lone surrogate ("\\udc00"), which has no UTF-8 form; such a character,
    // and any text that is not UTF-8, becomes U+FFFD, so that every text read can be written
    // back and every JSON text sent is UTF-8 (a browser closes a WebSocket on anything else).
    out = Utf8ToText(json_node_get_string(node));
    return true;
}
} // namespace

std::string RecordToJson(const CMsg& msg)
{
    Builder b(json_builder_new());
    json_builder_begin_object(b.get());
    json_builder_set_member_name(b.get(), "code");
    json_builder_add_int_value(b.get(), msg.m_nCode);
    json_builder_set_member_name(b.get(), "v1");
    json_builder_add_int_value(b.get(), msg.m_nValue1);
    json_builder_set_member_name(b.get(), "v2");
    json_builder_add_int_value(b.get(), msg.m_nValue2);
    json_builder_set_member_name(b.get(), "t1");
    json_builder_add_string_value(b.get(), ToUtf8(msg.m_strText1).c_str());
    json_builder_set_member_name(b.get(), "t2");
    json_builder_add_string_value(b.get(), ToUtf8(msg.m_strText2).c_str());
    json_builder_end_object(b.get());
    // The builder hands over a reference to the root, which Node releases.
    Node root(json_builder_get_root(b.get()));
    gchar* text = json_to_string(root.get(), FALSE);
    // json_to_string allocates its result with GLib, so it is copied and then freed with g_free.
    std::string out(text);
    g_free(text);
    return out;
}

bool RecordFromJson(const std::string& json, CMsg& msg, std::string& error)
{
    Parser parser(json_parser_new_immutable());
    GError* gerror = nullptr;
    if (!json_parser_load_from_data(parser.get(), json.data(), static_cast<gssize>(json.size()), &gerror)) {
        // The message is copied before g_clear_error frees it.
        error = gerror ? gerror->message : "not JSON";
        g_clear_error(&gerror);
        return false;
    }
    JsonNode* root = json_parser_get_root(parser.get());
    if (!root || !JSON_NODE_HOLDS_OBJECT(root)) {
        error = "not a JSON object";
        return false;
    }
    JsonObject* object = json_node_get_object(root);
    if (!json_object_has_member(object, "code")) {
        error = "no \"code\"";
        return false;
    }
    CMsg out;
    // Evaluation stops at the first member that fails, so `error` names that one.
    if (!TakeInt(object, "code", out.m_nCode, error) || !TakeInt(object, "v1", out.m_nValue1, error) ||
        !TakeInt(object, "v2", out.m_nValue2, error) || !TakeText(object, "t1", out.m_strText1, error) ||
        !TakeText(object, "t2", out.m_strText2, error))
        return false;
    msg = out;
    return true;
}

} // namespace zserver
