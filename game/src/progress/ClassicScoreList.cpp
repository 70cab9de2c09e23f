// ClassicScoreList: adding, looking up and the text form of the best classic scores.
#include "progress/ClassicScoreList.h"

ClassicScoreNode::ClassicScoreNode(str n, int s, int i, ClassicScoreNode* p) : index(i), previous(p) {
    name = n;
    score = s;
    if (previous)
        previous->next = this;
}

ClassicScoreList::~ClassicScoreList() {
    ClassicScoreNode* node = head;
    while (node) {
        ClassicScoreNode* next = node->next;
        delete node;
        node = next;
    }
}

ClassicScoreNode* ClassicScoreList::AddNode(str name, int score) {
    for (ClassicScoreNode* node = head; node; node = node->next) {
        if (node->name == name) {
            if (score > node->score)
                node->score = score;
            return node;
        }
    }
    ClassicScoreNode* node = new ClassicScoreNode(name, score > 0 ? score : 0, count, tail);
    tail = node;
    if (!head)
        head = node;
    ++count;
    return node;
}

int ClassicScoreList::GetNodeScore(str name) const {
    for (ClassicScoreNode* node = head; node; node = node->next) {
        if (node->name == name)
            return node->score;
    }
    return 0;
}

str ClassicScoreList::Serialize() const {
    // Appended record by record: the whole list can outgrow one formatted text.
    str text;
    for (ClassicScoreNode* node = head; node; node = node->next)
        text += str("|") + node->name + str::getFormatted(",%d", node->score);
    return text;
}

void ClassicScoreList::DeSerialize(str text) {
    int length = text.length();
    int start = text.find('|');
    while (start >= 0) {
        int end = text.find('|', 0, unsigned(start + 1));
        if (end < 0)
            end = length;
        str record = text.substr(unsigned(start + 1), end - start - 1);
        start = end < length ? end : -1;
        if (record.length() == 0)
            continue;
        // The score follows the last ",", so a name holding one still reads
        // its own score.
        int comma = record.find(',', str::kBackward);
        if (comma < 0)
            AddNode(record, 0);
        else
            AddNode(record.substr(0, comma), record.substr(unsigned(comma + 1)).to_int());
    }
}
