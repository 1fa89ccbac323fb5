// Throughput of the record codec, each case beside a plain memcpy of the same bytes, the copy
// timed in the same loop right after each run of the codec, so that both see the same machine.
// The counter "vs_copy" is the codec's speed as a fraction of the copy's (1 = as fast as memcpy;
// target for decoding a 1 MB text: at least 0.25, emoji or not); "ns_per_byte" is its time per
// byte of the record.
#include "link/codec/CMsg.h"
#include "link/codec/CMsgReader.h"
#include "link/codec/StringCodec.h"

#include "LibraryGenerator.h"

#include <benchmark/benchmark.h>
#include <unicode/ustring.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

// A burst of small records as the server sends them while playing: state, index, values
// and short titles.
std::vector<CMsg> SmallBurst()
{
    std::vector<CMsg> msgs;
    for (int i = 0; i < 1000; ++i) {
        switch (i % 4) {
        case 0:
            msgs.emplace_back(1097, i, 245);
            break;
        case 1:
            msgs.emplace_back(1003, i, 0);
            break;
        case 2:
            msgs.emplace_back(300, i % 255, i % 13);
            break;
        default:
            msgs.emplace_back(1030, 0, 0, wxString::Format("Artist %d", i), "<Artist name=\"x\"/>");
            break;
        }
    }
    return msgs;
}

// One record whose first text is 1 MiB on the wire (512 Ki UTF-16 units): library markup,
// with one emoji at its start when asked, or a realistic mix of scripts and emoji.
enum class TextKind { Plain, EmojiAtStart, Mixed };

CMsg LargeText(TextKind kind)
{
    wxString text;
    text.reserve(512 * 1024);
    if (kind == TextKind::EmojiAtStart)
        text += L"\U0001F3B5";
    const wxString plain = "<Track title=\"Song\" trk=\"12\" id=\"4711\"/>";
    const wxString mixed = L"<Track title=\"\u041d\u043e\u0447\u044c \u65e5\u672c \u00c9t\u00e9 \U0001F3B5\" trk=\"3\"/>";
    const wxString& chunk = kind == TextKind::Mixed ? mixed : plain;
    while (wire::Utf16Length(text) + wire::Utf16Length(chunk) <= 512 * 1024)
        text += chunk;
    text += wxString('x', 512 * 1024 - wire::Utf16Length(text));
    return CMsg(1080, 0, 0, text);
}

Bytes Encoded(const std::vector<CMsg>& msgs)
{
    Bytes out;
    for (const CMsg& m : msgs)
        EncodeMsg(m, out);
    return out;
}

// Runs `codec` and, right after it, a copy of `bytes`, each iteration; reports the codec's time
// as the iteration time and its speed beside the copy's.
template <typename Codec>
void AgainstCopy(benchmark::State& state, const Bytes& bytes, Codec&& codec)
{
    const std::size_t size = bytes.size();
    Bytes target(size);
    double ours = 0, copy = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        codec();
        const auto t1 = Clock::now();
        std::memcpy(target.data(), bytes.data(), size);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        copy += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
    state.counters["vs_copy"] = copy / ours;
    // Per byte of the record, the unit the client's profile is read in.
    state.counters["ns_per_byte"] = ours * 1e9 / (static_cast<double>(state.iterations()) * static_cast<double>(size));
    state.counters["record_bytes"] = static_cast<double>(size);
}

void BM_EncodeBurst(benchmark::State& state)
{
    const std::vector<CMsg> msgs = SmallBurst();
    const Bytes bytes = Encoded(msgs);
    Bytes out;
    out.reserve(bytes.size());
    AgainstCopy(state, bytes, [&] {
        out.clear();
        for (const CMsg& m : msgs)
            EncodeMsg(m, out);
        benchmark::DoNotOptimize(out.data());
    });
}

void BM_DecodeBurst(benchmark::State& state)
{
    const Bytes bytes = Encoded(SmallBurst());
    CMsgReader reader;
    CMsg msg;
    AgainstCopy(state, bytes, [&] {
        reader.Append(bytes);
        int n = 0;
        while (reader.Next(msg))
            ++n;
        benchmark::DoNotOptimize(n);
    });
}

void BM_EncodeLargeText(benchmark::State& state)
{
    const CMsg msg = LargeText(static_cast<TextKind>(state.range(0)));
    const Bytes bytes = EncodeMsg(msg);
    Bytes out;
    out.reserve(bytes.size());
    AgainstCopy(state, bytes, [&] {
        out.clear();
        EncodeMsg(msg, out);
        benchmark::DoNotOptimize(out.data());
    });
}

// Decoding proper: the record read from its bytes into wide strings, as the reader does for a
// text below the streaming size once its bytes are in its buffer.
void BM_DecodeLargeText(benchmark::State& state)
{
    const Bytes bytes = EncodeMsg(LargeText(static_cast<TextKind>(state.range(0))));
    CMsg msg;
    AgainstCopy(state, bytes, [&] {
        CArchive ar = CArchive::Loading(bytes.data(), bytes.size());
        const bool read = msg.Serialize(ar);
        benchmark::DoNotOptimize(read);
        benchmark::DoNotOptimize(msg.m_strText1.wx_str());
    });
    state.SetLabel("target vs_copy >= 0.25");
}

// The `units` UTF-16LE units at bytes[at..] to UTF-8, timed beside a copy of all of `bytes`.
void ToUtf8(benchmark::State& state, const Bytes& bytes, std::size_t at, std::size_t units)
{
    std::string out(units * wire::kUtf8PerUnit, '\0');
    AgainstCopy(state, bytes, [&] {
        std::size_t consumed = 0;
        const std::size_t n = wire::Utf16LEToUtf8(bytes.data() + at, units, out.data(), true, consumed);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(out.data());
    });
}

// The same conversion by ICU (u_strToUTF8WithSub, lone surrogates to U+FFFD), to choose the
// faster of the two.
void ToUtf8ByIcu(benchmark::State& state, const Bytes& bytes, std::size_t at, std::size_t units)
{
    std::vector<char16_t> wide(units); // ICU reads aligned units; the wire's are not
    std::memcpy(wide.data(), bytes.data() + at, units * 2);
    std::string out(units * wire::kUtf8PerUnit, '\0');
    AgainstCopy(state, bytes, [&] {
        int32_t n = 0;
        UErrorCode err = U_ZERO_ERROR;
        u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &n, wide.data(), static_cast<int32_t>(units),
                           0xFFFD, nullptr, &err);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(out.data());
    });
}

// A large text as the client takes it for the XML component: straight from the wire to UTF-8.
void BM_DecodeLargeTextToUtf8(benchmark::State& state)
{
    const Bytes bytes = EncodeMsg(LargeText(static_cast<TextKind>(state.range(0))));
    ToUtf8(state, bytes, 22, (bytes.size() - 26) / 2);
}

void BM_DecodeLargeTextToUtf8Icu(benchmark::State& state)
{
    const Bytes bytes = EncodeMsg(LargeText(static_cast<TextKind>(state.range(0))));
    ToUtf8ByIcu(state, bytes, 22, (bytes.size() - 26) / 2);
}

// A realistic library's text (six scripts and emoji in the names, as real ones have) on the
// wire, for the conversion to UTF-8: unlike the repeated chunk above, its characters change
// script at random, as they do in what the client receives, so a branch per character is
// mispredicted about as often as it is in the real program.
const Bytes& RealisticLibraryUtf16()
{
    static const Bytes bytes = [] {
        Bytes out;
        wire::AppendUtf16LE(out, wxString::FromUTF8(GenerateRealisticLibraryXml(40000).xml));
        return out;
    }();
    return bytes;
}

void BM_DecodeRealisticLibraryToUtf8(benchmark::State& state)
{
    ToUtf8(state, RealisticLibraryUtf16(), 0, RealisticLibraryUtf16().size() / 2);
}

void BM_DecodeRealisticLibraryToUtf8Icu(benchmark::State& state)
{
    ToUtf8ByIcu(state, RealisticLibraryUtf16(), 0, RealisticLibraryUtf16().size() / 2);
}

// The same through the reader, in socket-sized pieces, as the client receives it.
void BM_ReaderStreamsLargeText(benchmark::State& state)
{
    const Bytes bytes = EncodeMsg(LargeText(static_cast<TextKind>(state.range(0))));
    AgainstCopy(state, bytes, [&] {
        CMsgReader reader;
        reader.SetStreamFrom(256 * 1024);
        ReceivedRecord record;
        constexpr std::size_t kPiece = 64 * 1024;
        for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
            const std::size_t n = std::min(kPiece, bytes.size() - at);
            std::memcpy(reader.PrepareAppend(n), bytes.data() + at, n);
            reader.CommitAppend(n);
            reader.Read(record);
        }
        benchmark::DoNotOptimize(record.utf8[0].data());
    });
}

} // namespace

// 0: plain markup, 1: one emoji at the start, 2: a mix of scripts with emoji throughout.
BENCHMARK(BM_EncodeBurst)->UseManualTime();
BENCHMARK(BM_DecodeBurst)->UseManualTime();
BENCHMARK(BM_EncodeLargeText)->Arg(0)->Arg(1)->Arg(2)->UseManualTime();
BENCHMARK(BM_DecodeLargeText)->Arg(0)->Arg(1)->Arg(2)->UseManualTime();
BENCHMARK(BM_DecodeLargeTextToUtf8)->Arg(0)->Arg(1)->Arg(2)->UseManualTime();
BENCHMARK(BM_DecodeLargeTextToUtf8Icu)->Arg(0)->Arg(1)->Arg(2)->UseManualTime();
BENCHMARK(BM_DecodeRealisticLibraryToUtf8)->UseManualTime();
BENCHMARK(BM_DecodeRealisticLibraryToUtf8Icu)->UseManualTime();
BENCHMARK(BM_ReaderStreamsLargeText)->Arg(0)->Arg(1)->Arg(2)->UseManualTime();
