#pragma once

#include "htmlelements.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

// Where a document stands before its body has begun, in it, and after it.
enum class DocumentPhase : uint8_t {
    BeforeHtml,
    BeforeHead,
    InHead,
    InHeadNoscript,
    AfterHead,
    InBody,
    AfterBody,
    AfterAfterBody
};

// An element on the stack of open elements. 32 bytes: a page may keep
// millions open.
struct OpenElement
{
    enum Flag : uint8_t {
        Quiet = 1,           // a tag in neither list: no fault when it ends without its end tag
        TextPending = 2,     // its raw text was skipped: its end tag comes next
        EndTagSeen = 4,      // html or body, which their end tags leave open
        SpelledAsListed = 8, // its name as the list entry of its slot spells it
        Dead = 16,           // HTML took it off the stack; dropped once it is on top
        // Its own end tag does more than close it (html, body, form, br),
        // or does it only in the column group's rules; and an element HTML
        // opened without a start tag.
        OwnEndSlow = 32,
    };

    int start;          // its '<', or -1 when HTML opens it without a start tag
    int nameRef;        // the length of its name in the text, or ~its index in BlankedNames
    int key;            // its name's index in OpenElements::topmost
    int belowSameName;  // the next open element of its name below it, or -1
    int nearestSpecial; // the topmost special element at or below it, or -1
    int nearestListItemBoundary; // the same for special elements but address, div and p
    int nearestScopeBoundary;    // the same for what ends "in scope"
    Html::Element element;
    Html::Mode mode; // while it is the current element
    uint8_t flags;
    uint8_t unused;
};

// An element that HTML ended without its end tag, and the tag that ended it,
// for the sentence of a stray closing tag of its name that comes later.
struct EndedElement
{
    int start = -1;
    int nameRef = 0;
    int enderStart = -1;
    int enderNameRef = 0;
    bool enderClosing = false;
};

// The stack of open elements, with its growth kept out of the push that the
// matcher makes for nearly every start tag. A copy holds the open elements
// alone.
class ElementStack
{
public:
    ElementStack() = default;
    ElementStack(const ElementStack &other) { *this = other; }
    ElementStack &operator=(const ElementStack &other)
    {
        if (this != &other) {
            allocate(other.count);
            std::copy(other.items.get(), other.items.get() + other.count, items.get());
            count = other.count;
        }
        return *this;
    }

    bool empty() const { return count == 0; }
    size_t size() const { return count; }
    OpenElement &back() { return items[count - 1]; }
    const OpenElement &back() const { return items[count - 1]; }
    OpenElement &operator[](size_t index) { return items[index]; }
    const OpenElement &operator[](size_t index) const { return items[index]; }

    // A new element on top, its fields to be filled in.
    Q_ALWAYS_INLINE OpenElement &push()
    {
        if (count == capacity)
            reserve(capacity < 64 ? 64 : 2 * capacity);
        return items[count++];
    }
    void pop() { --count; }

    // Room for `most` elements, taken as address space whose pages are
    // touched only as elements come, and never copied again as it fills.
    void reserve(size_t most)
    {
        if (most <= capacity)
            return;
        std::unique_ptr<OpenElement[]> larger(new OpenElement[most]);
        std::copy(items.get(), items.get() + count, larger.get());
        items = std::move(larger);
        capacity = most;
    }
    size_t room() const { return capacity; }

private:
    void allocate(size_t most)
    {
        count = 0;
        if (most > capacity) {
            items.reset(new OpenElement[most]);
            capacity = most;
        }
    }

    std::unique_ptr<OpenElement[]> items;
    size_t capacity = 0;
    size_t count = 0;
};

// The matcher's whole state between two tags, as one value: a copy saves it
// and assigning the copy back returns to it, as a template's branches each
// start from the same open elements. A copy costs the open elements and the
// names seen, no more.
struct OpenElements
{
    ElementStack stack;
    std::vector<int> topmost;        // by key: the topmost open element of the name, or -1
    std::vector<EndedElement> ended; // by key: the last element of the name HTML ended
    DocumentPhase phase = DocumentPhase::BeforeHtml;
    int formPointer = -1; // the start of the form element HTML points to, or -1
};
