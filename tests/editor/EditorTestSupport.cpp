// SPDX-License-Identifier: MIT
#include "EditorTestSupport.h"

#include "TestSupport.h"

namespace editortest
{

LevelDocument documentOf(const std::string& layout, const std::string& entities)
{
    LevelText text;
    text.layout = zvtest::linesOf(layout);
    text.entities = zvtest::linesOf(entities);
    LevelDocument document;
    document.setText(text);
    return document;
}

} // namespace editortest
