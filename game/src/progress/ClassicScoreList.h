// ClassicScoreList: the best money total per layout played in classic mode, and its text form.
#pragma once
#include "core/str.h"

// A layout's file name (without folders) and the best total reached on it.
struct ClassicScore {
    str name;
    int score = 0;
};

// A list entry; index is its position when it was added, from 0.
struct ClassicScoreNode : ClassicScore {
    int index = 0;
    ClassicScoreNode* next = nullptr;
    ClassicScoreNode* previous = nullptr;

    // Links itself after previous (which may be null).
    ClassicScoreNode(str name, int score, int index, ClassicScoreNode* previous);
};

// A doubly linked list in insertion order, owning its nodes, with at most
// one node per name. Its text form is "|name,score" per node in list order
// (the empty text for an empty list); names are layout file names, which
// hold neither "," nor "|".
class ClassicScoreList {
public:
    ClassicScoreList() = default;
    ~ClassicScoreList();
    ClassicScoreList(const ClassicScoreList&) = delete;
    ClassicScoreList& operator=(const ClassicScoreList&) = delete;

    // The node of that name (exact, case-sensitive), its score raised to
    // score when that is higher; a new last node, scoring max(score, 0), when
    // there is none.
    ClassicScoreNode* AddNode(str name, int score);
    // 0 when no node has that name.
    int GetNodeScore(str name) const;

    str Serialize() const;
    // Adds every record of a text form. A record's score is read after its
    // last "," (atoi's rules; 0 when it has no ","); empty records and any
    // text before the first "|" are skipped.
    void DeSerialize(str text);

    int count = 0;
    ClassicScoreNode* head = nullptr;
    ClassicScoreNode* tail = nullptr;
};
