// The Edit menu names the steps Undo and Redo would take, and only while there is one.

#include "app/shell/command_actions.h"
#include "res/document_commands.h"
#include "running_app.h"

namespace {

using EditMenuTexts = RunningAppTest;

CUndoDoc* RecordStep(CImageDoc& doc, const std::string& name)
{
    return doc.RecordUndoStep(name, nullptr, 0, 1, 0, TRUE, nullptr, nullptr);
}

TEST_F(EditMenuTexts, RedoIsNamedOnlyForAStepThatCanBeRedone)
{
    CMainFrame* frame = Start();
    CImageDoc* doc = Open(Bmp("steps.bmp"));
    ASSERT_NE(doc, nullptr);
    const std::vector<QAction*> redo = frame->Actions().ActionsFor(ID_EDIT_REDO);
    const std::vector<QAction*> undo = frame->Actions().ActionsFor(ID_EDIT_UNDO);
    ASSERT_FALSE(redo.empty());
    ASSERT_FALSE(undo.empty());

    RecordStep(*doc, "Brush");
    doc->OnEditUndo();
    frame->UpdateCommandStates();
    EXPECT_TRUE(redo[0]->isEnabled());
    EXPECT_EQ(redo[0]->text().toStdString(), "&Redo Brush");

    RecordStep(*doc, "Fill");
    frame->UpdateCommandStates();
    EXPECT_FALSE(redo[0]->isEnabled());
    EXPECT_EQ(redo[0]->text().toStdString(), "&Redo") << "no step to redo, no name";
    EXPECT_EQ(undo[0]->text().toStdString(), "&Undo Fill");

    doc->OnEditUndo();
    frame->UpdateCommandStates();
    EXPECT_EQ(undo[0]->text().toStdString(), "&Undo");
    EXPECT_EQ(redo[0]->text().toStdString(), "&Redo Fill");
}

} // namespace
