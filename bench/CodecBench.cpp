// Throughput of the record codec, each case beside a plain memcpy of the same bytes in the
// same run. The counter "vs_copy" is the codec's speed as a fraction of the copy's (1 = as
// fast as memcpy); bytes_per_second is the codec's own throughput.
#include "link/codec/CMsg.h"
#include "link/codec/CMsgReader.h"

#include <benchmark/benchmark.h>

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

// One record whose first text is 1 MiB on the wire (512 Ki UTF-16 units).
CMsg LargeText()
{
    wxString text;
    text.reserve(512 * 1024);
    const wxString chunk = "<Track title=\"Song\" trk=\"12\" id=\"4711\"/>";
    while (text.length() + chunk.length() <= 512 * 1024)
        text += chunk;
    text += wxString('x', 512 * 1024 - text.length());
    return CMsg(1080, 0, 0, text);
}

Bytes Encoded(const std::vector<CMsg>& msgs)
{
    Bytes out;
    for (const CMsg& m : msgs)
        EncodeMsg(m, out);
    return out;
}

// Times `size` bytes copied as many times as the codec ran and reports the ratio.
void ReportAgainstCopy(benchmark::State& state, const Bytes& bytes, Clock::duration codec)
{
    const std::size_t size = bytes.size();
    Bytes target(size);
    const auto start = Clock::now();
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
        std::memcpy(target.data(), bytes.data(), size);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    const auto copy = Clock::now() - start;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
    state.counters["vs_copy"] = std::chrono::duration<double>(copy).count() / std::chrono::duration<double>(codec).count();
    state.counters["record_bytes"] = static_cast<double>(size);
}

void BM_EncodeBurst(benchmark::State& state)
{
    const std::vector<CMsg> msgs = SmallBurst();
    const Bytes bytes = Encoded(msgs);
    Bytes out;
    out.reserve(bytes.size());
    const auto start = Clock::now();
    for (auto _ : state) {
        out.clear();
        for (const CMsg& m : msgs)
            EncodeMsg(m, out);
        benchmark::DoNotOptimize(out.data());
    }
    ReportAgainstCopy(state, bytes, Clock::now() - start);
}

void BM_DecodeBurst(benchmark::State& state)
{
    const Bytes bytes = Encoded(SmallBurst());
    CMsgReader reader;
    CMsg msg;
    const auto start = Clock::now();
    for (auto _ : state) {
        reader.Append(bytes);
        int n = 0;
        while (reader.Next(msg))
            ++n;
        benchmark::DoNotOptimize(n);
    }
    ReportAgainstCopy(state, bytes, Clock::now() - start);
}

void BM_EncodeLargeText(benchmark::State& state)
{
    const CMsg msg = LargeText();
    const Bytes bytes = EncodeMsg(msg);
    Bytes out;
    out.reserve(bytes.size());
    const auto start = Clock::now();
    for (auto _ : state) {
        out.clear();
        EncodeMsg(msg, out);
        benchmark::DoNotOptimize(out.data());
    }
    ReportAgainstCopy(state, bytes, Clock::now() - start);
}

// Decoding proper: the record read from its bytes, as the reader does once they are all in
// its buffer (the socket reads straight into that buffer).
void BM_DecodeLargeText(benchmark::State& state)
{
    const Bytes bytes = EncodeMsg(LargeText());
    CMsg msg;
    const auto start = Clock::now();
    for (auto _ : state) {
        CArchive ar = CArchive::Loading(bytes.data(), bytes.size());
        const bool read = msg.Serialize(ar);
        benchmark::DoNotOptimize(read);
        benchmark::DoNotOptimize(msg.m_strText1.wx_str());
    }
    ReportAgainstCopy(state, bytes, Clock::now() - start);
}

// The same with the bytes first copied into the reader (Append), as from a separate buffer.
void BM_ReaderLargeText(benchmark::State& state)
{
    const Bytes bytes = EncodeMsg(LargeText());
    CMsgReader reader;
    CMsg msg;
    const auto start = Clock::now();
    for (auto _ : state) {
        reader.Append(bytes);
        const bool read = reader.Next(msg);
        benchmark::DoNotOptimize(read);
        benchmark::DoNotOptimize(msg.m_strText1.wx_str());
    }
    ReportAgainstCopy(state, bytes, Clock::now() - start);
}

} // namespace

BENCHMARK(BM_EncodeBurst);
BENCHMARK(BM_DecodeBurst);
BENCHMARK(BM_EncodeLargeText);
BENCHMARK(BM_DecodeLargeText);
BENCHMARK(BM_ReaderLargeText);
