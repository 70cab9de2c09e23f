// Benchmark: TXmlNode building a tree from a large XML document, beside expat parsing the same bytes.
#include "xml/TXmlNode.h"

#include <benchmark/benchmark.h>
#include <expat.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

// A layout-like document: nested records with attributes, text and a comment
// now and then, about 8 MB.
const std::string& Document() {
    static const std::string doc = [] {
        std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<levels>\n";
        char buf[512];
        for (int i = 0; s.size() < 8u * 1024 * 1024; ++i) {
            snprintf(buf, sizeof buf,
                     "  <level id=\"%d\" name=\"Layout number %d\" author=\"player_%d\" rating=\"%d.%d\">\n"
                     "    <!-- record %d -->\n"
                     "    <title>The tower of %d &amp; its shadow</title>\n"
                     "    <grid layer=\"0\">0f0f00ff00ff0f0f00ff00ff0f0f00ff00ff0f0f00ff00ff0f0f00ff00ff</grid>\n"
                     "    <grid layer=\"1\">00ff00ff0f0f00ff00ff0f0f00ff00ff0f0f00ff00ff0f0f00ff00ff0f0f</grid>\n"
                     "    <note>Made on a quiet evening, with care, for everyone who likes tall stacks.</note>\n"
                     "    <tiles count=\"%d\"/>\n"
                     "  </level>\n",
                     i, i, i % 97, i % 5, i % 10, i, i, 144 + i % 7);
            s += buf;
        }
        return s + "</levels>\n";
    }();
    return doc;
}

void BM_TXmlNodeParse(benchmark::State& state) {
    const std::string& doc = Document();
    for (auto _ : state) {
        TXmlNode root;
        bool ok = root.ParseString(doc.data(), doc.size());
        benchmark::DoNotOptimize(ok);
        if (!ok || !root.GetChild("levels"))
            state.SkipWithError("parse failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
}
BENCHMARK(BM_TXmlNodeParse)->Unit(benchmark::kMillisecond);

// The same parse with the tree freed outside the timing: what building costs
// beside expat, which builds nothing.
void BM_TXmlNodeParseNoFree(benchmark::State& state) {
    const std::string& doc = Document();
    for (auto _ : state) {
        TXmlNode* root = new TXmlNode;
        bool ok = root->ParseString(doc.data(), doc.size());
        benchmark::DoNotOptimize(ok);
        state.PauseTiming();
        delete root;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
}
BENCHMARK(BM_TXmlNodeParseNoFree)->Unit(benchmark::kMillisecond);

struct ExpatCounts {
    long elements = 0;
    long attributes = 0;
    long textBytes = 0;
};

void XMLCALL OnStart(void* data, const XML_Char*, const XML_Char** atts) {
    ExpatCounts* c = static_cast<ExpatCounts*>(data);
    ++c->elements;
    for (; *atts; atts += 2)
        ++c->attributes;
}
void XMLCALL OnEnd(void*, const XML_Char*) {}
void XMLCALL OnText(void* data, const XML_Char*, int len) {
    static_cast<ExpatCounts*>(data)->textBytes += len;
}

// Parses the document with expat, counting what it reports.
bool sExpatOnce(const std::string& doc, ExpatCounts* counts) {
    XML_Parser p = XML_ParserCreate(nullptr);
    XML_SetUserData(p, counts);
    XML_SetElementHandler(p, OnStart, OnEnd);
    XML_SetCharacterDataHandler(p, OnText);
    bool ok = XML_Parse(p, doc.data(), static_cast<int>(doc.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(p);
    return ok;
}

// Expat with handlers that only count: the reference parses without building
// anything, so this is the fastest it can be on these bytes.
void BM_ExpatParse(benchmark::State& state) {
    const std::string& doc = Document();
    for (auto _ : state) {
        ExpatCounts counts;
        if (!sExpatOnce(doc, &counts))
            state.SkipWithError("expat failed");
        benchmark::DoNotOptimize(counts);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
}
BENCHMARK(BM_ExpatParse)->Unit(benchmark::kMillisecond);

// Both parsers on the same bytes in alternating turns within one loop, so
// that load from elsewhere on the machine falls on both alike: TXmlNode
// building and freeing its tree, expat counting. Reports MiB/s of each and
// TXmlNode's throughput as a percentage of expat's.
void BM_XmlSideBySide(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const std::string& doc = Document();
    double tree = 0, expat = 0;
    bool treeFirst = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            Clock::time_point t0 = Clock::now();
            if (treeFirst == (turn == 0)) {
                {
                    TXmlNode root; // the tree is freed at the end of this block, inside the turn
                    if (!root.ParseString(doc.data(), doc.size()) || !root.GetChild("levels"))
                        state.SkipWithError("parse failed");
                }
                tree += std::chrono::duration<double>(Clock::now() - t0).count();
            } else {
                ExpatCounts counts;
                if (!sExpatOnce(doc, &counts))
                    state.SkipWithError("expat failed");
                benchmark::DoNotOptimize(counts);
                expat += std::chrono::duration<double>(Clock::now() - t0).count();
            }
        }
        treeFirst = !treeFirst;
    }
    double mib = static_cast<double>(state.iterations()) * static_cast<double>(doc.size()) / (1024.0 * 1024.0);
    if (tree > 0 && expat > 0) {
        state.counters["TXmlNode_MiBps"] = mib / tree;
        state.counters["expat_MiBps"] = mib / expat;
        state.counters["percent_of_expat"] = 100.0 * expat / tree;
    }
}
BENCHMARK(BM_XmlSideBySide)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
