// Feeds arbitrary text to the web remote as a browser's message, and as a name asked of its
// folders. A message that reads as a record must write back to JSON that reads as the same
// record; a name must never resolve to a file outside the served folder.
//
// Input: the message text (any bytes).
#include "fuzz/FuzzCheck.h"
#include "server/web/WebFiles.h"
#include "server/web/WebRecordJson.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
void Touch(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0)
        ::close(fd);
}

// A served folder (its real path) with a file and a folder in it and a file beside it, made
// once per run.
const std::string& Root()
{
    static const std::string root = [] {
        char tmpl[] = "/tmp/fuzz-web-record-XXXXXX";
        const std::string dir = ::mkdtemp(tmpl) ? tmpl : "/tmp";
        const std::string folder = dir + "/Skins";
        ::mkdir(folder.c_str(), 0755);
        ::mkdir((folder + "/Default").c_str(), 0755);
        Touch(folder + "/Default_Skin.ski");
        Touch(dir + "/secret");
        static std::string made;
        made = dir;
        std::atexit([] { // what the run made goes with it
            ::unlink((made + "/secret").c_str());
            ::unlink((made + "/Skins/Default_Skin.ski").c_str());
            ::rmdir((made + "/Skins/Default").c_str());
            ::rmdir((made + "/Skins").c_str());
            ::rmdir(made.c_str());
        });
        char* real = ::realpath(folder.c_str(), nullptr);
        const std::string out = real ? real : folder;
        std::free(real);
        return out;
    }();
    return root;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CMsg msg;
    std::string error;
    if (zserver::RecordFromJson(text, msg, error)) {
        Check(msg.m_bEnd == 0);
        CMsg again;
        Check(zserver::RecordFromJson(zserver::RecordToJson(msg), again, error));
        Check(again.m_nCode == msg.m_nCode && again.m_nValue1 == msg.m_nValue1 && again.m_nValue2 == msg.m_nValue2);
        Check(again.m_strText1 == msg.m_strText1 && again.m_strText2 == msg.m_strText2);
    } else {
        Check(!error.empty());
    }
    std::string full;
    if (zserver::ResolveServedFile(Root(), text, full))
        Check(full.rfind(Root() + "/", 0) == 0);
    return 0;
}
