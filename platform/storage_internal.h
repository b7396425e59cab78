// The storage tree behind the layer's IStorage and IStream objects, shared by the tree's
// objects and the compound-file reader and writer.
#pragma once

#include "platform/storage.h"

#include <memory>
#include <string>
#include <vector>

// One element: a storage with children, or a stream with bytes.
struct StgNode {
    std::string name;
    bool isStorage = false;
    CLSID clsid;
    DWORD stateBits = 0;
    FILETIME ctime, mtime, atime;
    std::vector<BYTE> bytes;
    std::vector<std::shared_ptr<StgNode>> children;
    // Objects open on this element (streams, clones, sub-storages).
    int openCount = 0;
};

// One document: the root of a tree, and the file it is written to (none in memory).
struct StgDocument {
    std::shared_ptr<StgNode> root;
    std::string path; // native path; empty in memory
    bool changed = false;
};

// Reads compound-file bytes into a tree; an STG_E_ code for damage.
HRESULT ParseCompoundFile(const BYTE* data, size_t size, std::shared_ptr<StgNode>* root);
// Writes a tree (the node as the root) as compound-file bytes.
HRESULT WriteCompoundFile(const StgNode& root, std::vector<BYTE>* out);
// Writes the document to its file by the safe steps; the old file stays on failure.
HRESULT WriteDocumentFile(StgDocument& doc);
// A storage object on a node of a document (the root when node is doc's root).
IStorage* NewTreeStorage(std::shared_ptr<StgDocument> doc, std::shared_ptr<StgNode> node,
                         DWORD mode);
// The node of a storage object of this layer, or null for another.
std::shared_ptr<StgNode> TreeNodeOf(IStorage* pstg);
