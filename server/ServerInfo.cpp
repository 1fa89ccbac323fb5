// Placeholder translation unit until the server's logic lands.
namespace zserver {
const char* Name() { return "zandrel-server"; }
}
