/*
 * Keeps a compound file's tree as a flat list of entries with parent pointers, and turns it into
 * bytes only on Close. Paths are followed step by step from the root or the current storage;
 * adding puts an entry at its sorted place, and writing stores the data and notes the stream's
 * turn. Assemble numbers the entries by their place in the list, links siblings, lays out the
 * streams and writes the directory last, because its entries hold the streams' starts.
 */
#include "results/xls/storage_file.h"

#include <algorithm>
#include <map>

#include <QStringList>

#include "base/own_files.h"
#include "results/xls/sector_layout.h"

namespace {

using Kind = DirectoryEntry::Kind;

constexpr QChar kSeparator = u'\\';
constexpr qsizetype kLongestName = 31;
constexpr qsizetype kEntrySize = 128;
constexpr quint32 kNoEntry = 0xFFFFFFFF;

/// Where an entry stands in the directory and its bytes in the file.
struct Placement {
    quint32 Index = 0;
    quint32 Left = kNoEntry;
    quint32 Right = kNoEntry;
    quint32 Child = kNoEntry;
    quint32 Start = kEndOfChain;
    quint64 Size = 0;
    std::vector<Placement*> Children;
};

/// Makes a search tree of the sorted children: the middle one on top, the others in a line to its left and right.
void LinkChildren(Placement& parent) {
    const std::vector<Placement*>& children = parent.Children;
    if (children.empty())
        return;
    // With five children the middle is 2: the parent points to child 2, whose left link leads to 1
    // and on to 0, and whose right link leads to 3 and on to 4.
    const size_t middle = children.size() / 2;
    parent.Child = children[middle]->Index;
    for (size_t i = 1; i <= middle; ++i)
        children[i]->Left = children[i - 1]->Index;
    for (size_t i = middle; i + 1 < children.size(); ++i)
        children[i]->Right = children[i + 1]->Index;
}

void WriteEntry(ByteWriter& out, const DirectoryEntry& entry, const Placement& placement) {
    constexpr quint8 kBlack = 1;
    constexpr qsizetype kClassStateAndTimesSize = 36;

    // In bytes, with the closing null: "Workbook" gives 2 * (8 + 1) = 18.
    const quint16 nameSize = 2 * (entry.Name.size() + 1);
    // The name is padded to 32 units, or 64 bytes. With 4 bytes for size, type and colour, 12 for
    // links, 36 zeros and 12 for start and size, that makes the 128 of kEntrySize.
    out.Put(entry.Name.leftJustified(kLongestName + 1, QChar::Null), nameSize, quint8(entry.Type), kBlack);
    out.Put(placement.Left, placement.Right, placement.Child);
    out.PutZeros(kClassStateAndTimesSize);
    out.Put(placement.Start, placement.Size);
}

bool IsName(const QString& step) {
    return !step.isEmpty() && step != u"." && step != u"..";
}

}  // namespace

CStorageFile::CStorageFile() {
    Clear();
}

bool CStorageFile::Create(const QString& path) {
    Clear();
    // QSaveFile would replace the file that a link points to, and wait on a FIFO.
    if (!OwnFileRefusal(path).isEmpty())
        return false;
    // Unbuffered, because QSaveFile::commit overlooks a write that fails only when it empties the buffer.
    return File.emplace(path).open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

StorageResult CStorageFile::MakeDirectory(const QString& path) {
    return AddEntry(path, Kind::Storage);
}

StorageResult CStorageFile::MakeFile(const QString& path) {
    return AddEntry(path, Kind::Stream);
}

StorageResult CStorageFile::ChangeDirectory(const QString& path) {
    DirectoryEntry* entry = FindEntry(path);
    if (!entry || entry->Type == Kind::Stream)
        return StorageResult::MissingStorage;
    Current = entry;
    return StorageResult::Success;
}

StorageResult CStorageFile::WriteFile(const QString& path, QByteArray data) {
    DirectoryEntry* entry = FindEntry(path);
    if (!entry || entry->Type != Kind::Stream)
        return StorageResult::MissingStream;
    entry->Data = std::move(data);
    // A stream that is written again keeps its first turn and is laid out once, with its latest
    // data.
    if (std::ranges::find(Written, entry) == Written.end())
        Written.push_back(entry);
    return StorageResult::Success;
}

bool CStorageFile::Close() {
    bool complete = false;
    if (File && File->isOpen()) {
        const QByteArray bytes = Assemble();
        // A short write skips the commit, and Clear then discards the temporary file.
        complete = File->write(bytes) == bytes.size() && File->commit();
    }
    Clear();
    return complete;
}

void CStorageFile::Clear() {
    File.reset();
    Written.clear();
    Entries = {{.Name = "Root Entry", .Type = Kind::Root}};
    // The pointer must follow the new list, as the former entries are gone.
    Current = &Entries.front();
}

StorageResult CStorageFile::AddEntry(const QString& path, Kind type) {
    QStringList steps = path.split(kSeparator);
    if (!IsName(steps.last()))
        return StorageResult::NoName;
    // All steps are checked before the first insertion, so this failure has nothing to undo.
    if (std::ranges::any_of(steps, [](const QString& step) { return step.size() > kLongestName; }))
        return StorageResult::NameTooLong;
    const QString name = steps.takeLast();

    std::vector<const DirectoryEntry*> added;
    DirectoryEntry* parent = StartOf(path);
    for (const QString& step : steps) {
        if (parent->Type == Kind::Stream)
            break;
        if (!Step(parent, step))
            added.push_back(Insert({step, Kind::Storage, parent}));
        parent = Step(parent, step);
    }
    if (parent->Type == Kind::Stream || Step(parent, name)) {
        // Storages may have been added before the clash shows: in "new\..\old" with "old" present,
        // "new" is created, left again and must go.
        Entries.remove_if([&](const DirectoryEntry& entry) { return std::ranges::count(added, &entry) > 0; });
        return StorageResult::NameTaken;
    }
    Insert({name, type, parent});
    return StorageResult::Success;
}

DirectoryEntry* CStorageFile::Insert(DirectoryEntry entry) {
    // The search skips the root, which has to stay first although "Root Entry" is longer than,
    // say, "Workbook".
    const auto position = std::find_if(std::next(Entries.begin()), Entries.end(), [&](const DirectoryEntry& other) {
        return std::pair(other.Name.size(), other.Name) >= std::pair(entry.Name.size(), entry.Name);
    });
    // A list does not move its elements, so Current, the Parent pointers and those in Written
    // survive the insertion.
    return &*Entries.insert(position, std::move(entry));
}

DirectoryEntry* CStorageFile::FindEntry(const QString& path) {
    DirectoryEntry* entry = StartOf(path);
    for (const QString& step : path.split(kSeparator)) {
        // Nothing can be reached through a stream, not even by "..", but a path may end at one.
        if (!entry || entry->Type == Kind::Stream)
            return nullptr;
        entry = Step(entry, step);
    }
    return entry;
}

/// Where one step of a path leads from a storage; null when it names no entry.
DirectoryEntry* CStorageFile::Step(DirectoryEntry* from, const QString& name) {
    // An empty step stays in place, as "." does; a leading "\" yields one, after StartOf has
    // chosen the root. At the root, ".." stays too.
    if (!IsName(name))
        return name == u".." && from->Parent ? from->Parent : from;
    const auto child = std::ranges::find_if(
        Entries, [&](const DirectoryEntry& entry) { return entry.Parent == from && entry.Name == name; });
    return child == Entries.end() ? nullptr : &*child;
}

DirectoryEntry* CStorageFile::StartOf(const QString& path) {
    return path.startsWith(kSeparator) ? &Entries.front() : Current;
}

QByteArray CStorageFile::Assemble() const {
    std::map<const DirectoryEntry*, Placement> placements;
    std::vector<qsizetype> sizes;
    for (quint32 index = 0; const DirectoryEntry& entry : Entries) {
        // A parent can stand behind its child in the list, so its placement may already exist
        // here, made by the child below. Map elements keep their addresses, which lets Children
        // point to them.
        Placement& placement = placements[&entry];
        placement.Index = index++;
        placement.Size = entry.Data.size();
        sizes.push_back(entry.Data.size());
        if (entry.Parent)
            placements[entry.Parent].Children.push_back(&placement);
    }
    // Linking waits until every entry has its index. The children were collected in list order and
    // are therefore sorted.
    for (auto& [entry, placement] : placements)
        LinkChildren(placement);

    SectorLayout layout(std::ssize(Entries) * kEntrySize, sizes);
    // A stream that was never written keeps kEndOfChain as its start and a size of 0.
    for (const DirectoryEntry* stream : Written)
        placements[stream].Start = layout.AddStream(stream->Data);
    Placement& root = placements[&Entries.front()];
    root.Start = layout.MiniStreamStart();
    root.Size = layout.MiniStreamSize();

    ByteWriter directory;
    // The order must be that of the numbering above, since the links refer to entries by their
    // place in the directory.
    for (const DirectoryEntry& entry : Entries)
        WriteEntry(directory, entry, placements[&entry]);
    return std::move(layout).Finish(directory.Bytes());
}
