// File manager and pack archive benchmarks: indexing a data folder of 10,000
// files, and reading 100 MB through packed entries and through plain files,
// so both read paths compare in one run. The data set is generated in a
// private temporary folder at start and removed at exit.

#include "BenchFolders.h"
#include "core/FileManager.h"
#include "core/PackKey.h"
#include "core/PackWriter.h"
#include "platform/Files.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char* const KEY = "bench-pack-key-17";
const int SMALL_FILES = 10000;
const int BIG_FILES = 100;
const size_t BIG_SIZE = 1 << 20; // 100 x 1 MiB = 100 MiB per read path

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    if (!Platform::writeFileAtomic(path, bytes.data(), bytes.size())) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

class DataSet
{
public:
    DataSet()
    {
        root = Bench::makeFolders(u"Bench");
        cPackKey::setup(KEY);
        std::string data = root + "/prog/Data/";

        // 10,000 small files in 100 folders (the 100 plain big files below
        // are part of the count).
        std::vector<uint8_t> small(512, 0x5A);
        for (int i = 0; i < SMALL_FILES - BIG_FILES - 1; ++i) {
            std::string folder = data + "Small/Folder" + std::to_string(i / 100) + "/";
            if (i % 100 == 0)
                Platform::createDirectories(folder);
            writeFile(folder + "File" + std::to_string(i) + ".dat", small);
        }

        // The same 100 MiB as plain files and as one pack.
        Platform::createDirectories(data + "Plain");
        std::vector<uint8_t> big(BIG_SIZE);
        for (size_t i = 0; i < big.size(); ++i)
            big[i] = uint8_t(i * 31 + 7);
        cPackWriter writer(KEY);
        for (int i = 0; i < BIG_FILES; ++i) {
            std::string name = "Plain/Big" + std::to_string(i) + ".bin";
            writeFile(data + name, big);
            writer.addFile(u"Packed/Big" + ANSI::fromUTF8(std::to_string(i)) + u".bin", data + name);
        }
        if (!writer.write(data + "big.arf"))
            std::exit(1);
    }
    ~DataSet() { Platform::removeTree(root); }

    std::unique_ptr<cFileManager> start() const
    {
        return std::make_unique<cFileManager>(u"arf", u"Data", ANSI::fromUTF8(root + "/prog"));
    }

    std::string root;
};

const DataSet& dataSet()
{
    static DataSet set;
    return set;
}

void BM_IndexDataFolder(benchmark::State& state)
{
    const DataSet& set = dataSet();
    size_t indexed = 0;
    for (auto _ : state) {
        std::unique_ptr<cFileManager> files = set.start();
        std::list<WString> keys;
        files->listFiles(keys, u"small/", true);
        indexed = keys.size();
        benchmark::DoNotOptimize(indexed);
    }
    state.counters["files"] = double(indexed);
}
BENCHMARK(BM_IndexDataFolder)->Unit(benchmark::kMillisecond);

void readAll(benchmark::State& state, const char16_t* folder, const char16_t* extension)
{
    const DataSet& set = dataSet();
    std::unique_ptr<cFileManager> files = set.start();
    std::vector<uint8_t> buffer(BIG_SIZE);
    uint64_t bytes = 0;
    for (auto _ : state) {
        for (int i = 0; i < BIG_FILES; ++i) {
            std::unique_ptr<iFile> file(
                files->openFile(WString(folder) + ANSI::fromUTF8(std::to_string(i)) + extension));
            bytes += file->read(buffer.data(), file->getSize());
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(int64_t(bytes));
}

void BM_Read100MBPacked(benchmark::State& state)
{
    readAll(state, u"packed/big", u".bin");
}
BENCHMARK(BM_Read100MBPacked)->Unit(benchmark::kMillisecond);

void BM_Read100MBPlain(benchmark::State& state)
{
    readAll(state, u"plain/big", u".bin");
}
BENCHMARK(BM_Read100MBPlain)->Unit(benchmark::kMillisecond);

// Many small reads of one entry: the per-call cost of the packed path.
void BM_PackedSmallReads(benchmark::State& state)
{
    const DataSet& set = dataSet();
    std::unique_ptr<cFileManager> files = set.start();
    std::unique_ptr<iFile> file(files->openFile(u"packed/big0.bin"));
    uint8_t buffer[64];
    for (auto _ : state) {
        if (file->isEOF())
            file->seek(0, iFile::SEEK_FROM_BEGIN);
        benchmark::DoNotOptimize(file->read(buffer, sizeof(buffer)));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sizeof(buffer)));
}
BENCHMARK(BM_PackedSmallReads);
} // namespace

BENCHMARK_MAIN();
