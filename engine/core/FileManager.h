#pragma once

#include "base/Export.h"
#include "core/File.h"
#include "core/Singleton.h"
#include "core/WString.h"
#include "platform/Files.h"

#include <list>
#include <map>
#include <string>
#include <vector>

// The one virtual file system of the engine: the data folder beside the
// program with its pack archives merged in, and the rooted folders reached
// through the prefixes "$common$/", "$user$/", "$documents$/", "$pictures$/"
// and "$desktop$/". Every path is normalised (Utils::formatPath) into a key
// before lookup; a file can be opened for reading only when its key is in the
// index. Real paths keep their case on disk.
class TK_API iFileManager : public cSingleton<iFileManager>
{
public:
    virtual ~iFileManager();

    // Rebuilds the pack list and the index (packs opened earlier stay open).
    virtual void refreshIndex() = 0;
    // Adds an existing real file to the index.
    virtual void addToIndex(const WString& path) = 0;

    // Real folders, each ending in "/".
    virtual const WString& getRootPath() = 0;
    virtual const WString& getCommonPath() = 0;
    virtual const WString& getUserPath() = 0;
    virtual const WString& getDocumentsPath() = 0;
    virtual const WString& getPicturesPath() = 0;
    virtual const WString& getDesktopPath() = 0;

    // Virtual path to real path: a prefix (any letter case) maps to its
    // folder, an absolute path stays as it is, anything else is under the
    // data folder.
    virtual WString resolvePath(const WString& path) = 0;

    // A new file for reading; the caller deletes it. Raises
    // "error_file_not_found" when the path is not indexed.
    virtual iFile* openFile(WString path) = 0;
    // A new, empty real file for reading and writing (replacing an existing
    // one), added to the index; the caller deletes it. Raises
    // "error_file_cannot_create".
    virtual iFile* createFile(WString path) = 0;
    // Removes an indexed path from the index and its real file from disk.
    virtual void deleteFile(WString path) = 0;
    // Copies a real file, overwriting; optionally indexes the copy.
    virtual void copyFile(WString from, WString to, bool addToIndex) = 0;
    // True when the path is indexed or names an existing real file.
    virtual bool fileExists(WString path) = 0;
    // Appends the keys under the folder pattern (index first, then files in
    // the data folder that are not indexed); recursive includes subfolders.
    virtual void listFiles(std::list<WString>& out, const WString& pattern, bool recursive) = 0;
    // Creates a real folder and its missing parents.
    virtual void createDirectory(const WString& path) = 0;

    // ---- Operations that report failure instead of raising, for writers
    // that must go on when the disk refuses (profiles, reports).

    // A new file for reading (the caller deletes it), or null when the path
    // is neither indexed nor an existing real file, or cannot be opened.
    virtual iFile* tryOpenFile(WString path) = 0;
    // Like createFile (the file is replaced, its folders made, its path
    // indexed), but null when the file cannot be created.
    virtual iFile* tryCreateFile(WString path) = 0;
    // Renames a real file over another one in the same root, replacing it in
    // one step, and makes the rename durable; the index follows. False when
    // it fails; nothing has changed then.
    virtual bool moveFile(WString from, WString to) = 0;
    // The names of the files (not folders) directly in a real folder, in
    // name order; false when the folder cannot be listed.
    virtual bool listFolder(const WString& folder, std::vector<WString>& names) = 0;
    // Appends the bytes to a real file, creating it and its folders when
    // missing (the path is indexed); false when not every byte was written.
    virtual bool appendFile(WString path, const void* data, uint32_t size) = 0;
    // True when the user folder is (or can be made) a folder this program
    // may create files in. A writer that finds it is not gives up at once
    // instead of trying again and again.
    virtual bool canWriteUserFolder() = 0;
    // True when anything at all stands at the real path: a file, a folder, a
    // link (even one to nothing). A reader that finds no file where its file
    // belongs can tell "none yet" from "something else in the way".
    virtual bool pathTaken(WString path) = 0;
    // Whether the last failed tryOpenFile or tryCreateFile may pass when
    // tried again a moment later (a file held busy). A folder, a pipe, a
    // device, a link to nothing or a loop, a read-only disk never pass: a
    // writer that retries asks this first.
    virtual bool failureMayPass() = 0;
    // What stands at the real path, in words for a log line ("a folder", "a
    // named pipe", "a link to nothing"...); empty when it cannot be told.
    virtual WString describePath(WString path) = 0;
    // Renames whatever stands at the path (never opening or following it)
    // to the first free name path + infix + n, n = 1, 2...; the index
    // follows. The real path it now has, or empty when it could not move.
    virtual WString moveAside(WString path, const WString& infix) = 0;
    // True when something stands at the real path that is no regular file
    // nor a link to one: a folder, a pipe, a device, a link to nothing or a
    // loop. A writer that cannot put its file there asks this before it
    // keeps the entry aside (a regular file is never moved for it).
    virtual bool holdsOddEntry(WString path) = 0;

protected:
    iFileManager() = default;
};

class cPackArchive;

// The file manager of the engine. The engine object creates it first of all
// services, with the pack extension "arf" and the data folder name "Data".
class TK_API cFileManager : public iFileManager
{
public:
    // The application folder used when "app_folder" in config/config.ini is
    // missing, empty or unsafe (it would otherwise make the user folder the
    // whole application-data folder).
    static const char16_t* const DEFAULT_APP_FOLDER;

    // programFolder: the folder the data folder lies in; empty means the
    // folder of the running program (tests and tools pass their own).
    cFileManager(const WString& packExtension, const WString& dataFolderName,
                 const WString& programFolder = WString());
    ~cFileManager() override;

    // The user folder a file manager of these arguments works in (created
    // when missing), found before the engine starts (the single-instance
    // guard locks it). No other file manager may exist meanwhile.
    static WString findUserFolder(const WString& packExtension, const WString& dataFolderName,
                                  const WString& programFolder = WString());

    void refreshIndex() override;
    void addToIndex(const WString& path) override;
    const WString& getRootPath() override { return m_rootPath; }
    const WString& getCommonPath() override { return m_folders[0]; }
    const WString& getUserPath() override { return m_folders[1]; }
    const WString& getDocumentsPath() override { return m_folders[2]; }
    const WString& getPicturesPath() override { return m_folders[3]; }
    const WString& getDesktopPath() override { return m_folders[4]; }
    WString resolvePath(const WString& path) override;
    iFile* openFile(WString path) override;
    iFile* createFile(WString path) override;
    void deleteFile(WString path) override;
    void copyFile(WString from, WString to, bool addToIndex) override;
    bool fileExists(WString path) override;
    void listFiles(std::list<WString>& out, const WString& pattern, bool recursive) override;
    void createDirectory(const WString& path) override;
    iFile* tryOpenFile(WString path) override;
    iFile* tryCreateFile(WString path) override;
    bool moveFile(WString from, WString to) override;
    bool listFolder(const WString& folder, std::vector<WString>& names) override;
    bool appendFile(WString path, const void* data, uint32_t size) override;
    bool canWriteUserFolder() override;
    bool pathTaken(WString path) override;
    bool failureMayPass() override;
    WString describePath(WString path) override;
    WString moveAside(WString path, const WString& infix) override;
    bool holdsOddEntry(WString path) override;

    // The packs of the current index, in the order they were found.
    const std::vector<cPackArchive*>& getPacks() const { return m_packs; }
    // The application folder name in use (after the safety check).
    const WString& getAppFolder() const { return m_appFolder; }

    // True when the name can serve as the application folder: not empty,
    // no "/", "\\" or "..", not beginning with ".".
    static bool isSafeAppFolder(const WString& name);
    // The index pass's comparison of listFiles: true when the key begins
    // with the pattern, separators and dots aside, ignoring ASCII case.
    static bool matchesPattern(const WString& key, const WString& pattern);

private:
    struct sIndexEntry
    {
        cPackArchive* pack = nullptr; // null: a real file
        std::string realPath;         // UTF-8 name on disk (real files)
    };

    // A folder as the index pass found it, so that a later listing can skip
    // reading it again while it is unchanged.
    struct sListedFolder
    {
        Platform::FolderStamp stamp;
        std::vector<std::string> subfolders; // real paths, no trailing "/"
    };

    void buildIndex();
    void indexFolder(const std::string& realFolder, const WString& prefix, bool openPacks);
    void mergePacks();
    void initSpecialFolders();
    // The real path of a virtual path, case matched against the disk; for an
    // indexed real file the name recorded in the index.
    std::string resolveReal(const WString& path);
    // The real path of a file about to be written, its folder made.
    std::string prepareWrite(const WString& path);
    // Records a real file under the path's key, shadowing a packed entry.
    void indexReal(const WString& path, const std::string& real);
    // The prefix slot (0-4) the path begins with, or -1; rest gets the remainder.
    int findPrefix(const WString& path, WString* rest) const;
    // True when the path leaves its root (or the data folder) through "..".
    bool climbsOut(const WString& path) const;
    // Why a key is not in the index: its real path and what is there.
    WString notFoundCause(const WString& key);

    WString m_packExtension;
    WString m_rootPath;
    WString m_appFolder;
    WString m_folders[5];  // common, user, documents, pictures, desktop
    WString m_prefixes[5]; // "$common$/", "$user$/", "$documents$/", "$pictures$/", "$desktop$/"
    std::map<WString, sIndexEntry> m_index;
    // Folders of the index pass by real path (with a trailing "/").
    std::map<std::string, sListedFolder> m_listed;
    std::vector<cPackArchive*> m_packs;    // packs of the current index
    std::vector<cPackArchive*> m_allPacks; // every pack ever opened; freed at the end
    int m_lastError = 0;                   // errno of the last failed try
};
