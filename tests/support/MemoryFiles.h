#pragma once

// Test doubles of the file system: an iFile over bytes in memory, a file
// manager serving such files, and a file manager over a real folder.

#include "core/FileManager.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

// An iFile over bytes in memory. Only reading and seeking work; the position
// stays within the bytes.
class MemoryFile : public iFile
{
public:
    // readLimit: the most bytes one read hands out; 0 for no limit.
    explicit MemoryFile(std::vector<uint8_t> data, uint32_t readLimit = 0);

    uint32_t getSize() override;
    uint32_t seek(int32_t distance, int origin) override;
    uint32_t getPosition() override { return m_pos; }
    bool isEOF() override;
    uint32_t readWString(WString&) override { return 0; }
    uint32_t readString(ANSI::String&) override { return 0; }
    uint32_t read(void* buffer, uint32_t count) override;
    uint32_t writeWString(const WString&) override { return 0; }
    uint32_t writeString(const ANSI::String&) override { return 0; }
    uint32_t write(const void*, uint32_t) override { return 0; }
    bool flush() override { return false; }
    bool truncate() override { return false; }
    uint32_t getChecksum() override { return 0; }

    // Calls of read so far.
    int reads = 0;

private:
    std::vector<uint8_t> m_data;
    uint32_t m_readLimit;
    uint32_t m_pos = 0;
};

// A file manager over files held in memory, for tests of the loaders: paths
// are normalised like the real index, openFile raises "error_file_not_found"
// for a path it does not hold, and files can be replaced between loads.
// Creating one turns the throw mode on.
class MemoryFileManager : public iFileManager
{
public:
    MemoryFileManager();

    void put(const WString& path, std::vector<uint8_t> data);
    void put(const WString& path, const std::string& text);
    // A text file as UTF-16LE, with the byte-order mark unless bom is false.
    void putUTF16(const WString& path, const std::u16string& text, bool bom = true);
    // Copies a real file (a fixture) under a virtual path.
    void putReal(const WString& path, const std::string& real);
    // Every file under the real folder, by its path relative to it.
    void putFolder(const std::string& realFolder);
    void remove(const WString& path);
    // How often the path was opened.
    int opened(const WString& path) const;
    // Every path openFile was asked for, as given, in order.
    const std::vector<WString>& openedPaths() const { return m_openedPaths; }

    // Most bytes one read hands out: small by default, so readers that take
    // one short read for the whole file show up.
    uint32_t read_chunk = 7;

    void refreshIndex() override {}
    void addToIndex(const WString&) override {}
    const WString& getRootPath() override { return m_root; }
    const WString& getCommonPath() override { return m_root; }
    const WString& getUserPath() override { return m_root; }
    const WString& getDocumentsPath() override { return m_root; }
    const WString& getPicturesPath() override { return m_root; }
    const WString& getDesktopPath() override { return m_root; }
    WString resolvePath(const WString& path) override { return path; }
    iFile* openFile(WString path) override;
    iFile* createFile(WString) override { return nullptr; }
    void deleteFile(WString path) override { remove(path); }
    void copyFile(WString, WString, bool) override {}
    bool fileExists(WString path) override;
    void listFiles(std::list<WString>& out, const WString& pattern, bool recursive) override;
    void createDirectory(const WString&) override {}
    // The held files are only read: none is created, nothing waits to pass.
    iFile* tryOpenFile(WString path) override;
    iFile* tryCreateFile(WString) override { return nullptr; }
    bool moveFile(WString from, WString to) override;
    bool listFolder(const WString& folder, std::vector<WString>& names) override;
    bool appendFile(WString path, const void* data, uint32_t size) override;
    bool canWriteUserFolder() override { return false; }
    bool pathTaken(WString path) override { return fileExists(path); }
    bool failureMayPass() override { return false; }
    WString describePath(WString path) override;
    WString moveAside(WString path, const WString& infix) override;
    bool holdsOddEntry(WString) override { return false; }

    // The normalised form a path is stored under.
    static WString key(WString path);

private:
    std::map<WString, std::vector<uint8_t>> m_files;
    std::map<WString, int> m_opens;
    std::vector<WString> m_openedPaths;
    WString m_root = u"/";
};

// A file manager over real folders: "$user$/" maps to the user folder, every
// other path to the data folder (both given with a trailing "/"). Files are
// read whole into a MemoryFile; creating, deleting, moving and listing do
// nothing (and say they failed); what stands at a path is told as it is.
class FolderFileManager : public iFileManager
{
public:
    FolderFileManager(const WString& dataFolder, const WString& userFolder);

    // Every path addToIndex was given, in order.
    std::vector<WString> indexed;

    void refreshIndex() override {}
    void addToIndex(const WString& path) override { indexed.push_back(path); }
    const WString& getRootPath() override { return m_data; }
    const WString& getCommonPath() override { return m_data; }
    const WString& getUserPath() override { return m_user; }
    const WString& getDocumentsPath() override { return m_data; }
    const WString& getPicturesPath() override { return m_data; }
    const WString& getDesktopPath() override { return m_data; }
    WString resolvePath(const WString& path) override;
    // Raises "error_file_not_found" when the real file cannot be read.
    iFile* openFile(WString path) override;
    iFile* createFile(WString) override { return nullptr; }
    void deleteFile(WString) override {}
    void copyFile(WString, WString, bool) override {}
    bool fileExists(WString path) override;
    void listFiles(std::list<WString>&, const WString&, bool) override {}
    void createDirectory(const WString&) override {}
    // Null when the real file cannot be read.
    iFile* tryOpenFile(WString path) override;
    iFile* tryCreateFile(WString) override { return nullptr; }
    bool moveFile(WString, WString) override { return false; }
    bool listFolder(const WString&, std::vector<WString>& names) override;
    bool appendFile(WString, const void*, uint32_t) override { return false; }
    bool canWriteUserFolder() override { return false; }
    bool pathTaken(WString path) override;
    bool failureMayPass() override { return false; }
    WString describePath(WString path) override;
    WString moveAside(WString, const WString&) override { return WString(); }
    bool holdsOddEntry(WString path) override;

private:
    WString m_data;
    WString m_user;
};
