// XML documents: parsing, then a walk over the whole tree (without
// recursion, as deep trees are allowed) reading every attribute.

#include "FuzzSupport.h"

#include "resources/XML.h"

#include <list>
#include <vector>

// Checks that a parsed tree agrees with itself: what iterating over an element yields must also be
// found by name, and its child total must match the iteration. Elements wait on an explicit stack,
// starting from the document.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::prepare();
    Fuzz::run([&] {
        cXML document(0, u"fuzz.xml", data, size);
        // Plain pointers into the tree, so the document has to outlive the walk.
        std::vector<const iXML*> pending{&document};
        while (!pending.empty()) {
            const iXML* element = pending.back();
            pending.pop_back();
            for (const auto& attribute : element->getAttributes())
                Fuzz::check(element->getAttribute(attribute.first) == attribute.second, "attributes read back");
            int count = 0;
            for (const auto& child : element->getChildren()) {
                std::list<iXML*> same;
                // Only a nonzero result is required, since siblings may share a tag.
                Fuzz::check(element->getChildren(child.first, same) > 0, "a child's tag finds it");
                Fuzz::check(element->getChild(child.first) != nullptr, "a child's tag finds the first");
                pending.push_back(child.second);
                ++count;
            }
            Fuzz::check(count == element->getChildCount(), "the child count");
        }
    });
    return 0;
}
