#pragma once
// One open image: canvas, layer stack, selection and alpha channels, paths, guides, metadata
// blocks, save settings and the undo and redo history. Views and palettes learn of changes
// through window messages (document/ViewMessages.h, document/DocumentPalettes.h).
//
// The class is spread over files by concern: ImageDoc.cpp (construction, reset, contents),
// ImageDocNotify.cpp (views, palettes, change counter), ImageDocUndo.cpp (the undo engine),
// ImageDocMetadata.cpp (metadata blocks and the file commands), ImageDocLayers.cpp (layers in
// and out of the stack, the active layer), UndoKinds*.cpp (the document's own undo steps).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Document.h"
#include "document/UndoDoc.h"
#include "platform/command_router.h"
#include "platform/file_watch.h"
#include "platform/win_types.h"
#include "platform/window_messages.h"

class CArchive;
class CChannel;
class CObject;
class CDibImage;
class COptimizeDlg;
class CProgressCtrl;
class CSprite;
class CSpriteList;
struct NewLayerRequest;
struct TrimRequest;
enum ChannelOp : int;
enum MaskFillMode : int;
struct BoundarySegment;
struct ChannelImageUndo;
struct ImportImage;
struct GuideRecord;
struct LayerImageUndo;
struct LayerMaskUndo;
struct LayerPlacementUndo;
struct MetadataBlock;
struct PathRecord;
struct PixelRegion;
struct TextLayerSettings;

// Edit modes; only the layered-image mode is ever set.
inline constexpr int EDIT_MODE_CANVAS = 1;
inline constexpr int EDIT_MODE_OPTIMIZED = 2;
inline constexpr int EDIT_MODE_IMAGE = 3;
// The mode in which "&New" (layer) is disabled; no command sets it.
inline constexpr int EDIT_MODE_NEW_LAYER_BLOCKED = 4;

// What GetActiveImage returned.
inline constexpr int ACTIVE_IMAGE_LAYER = 0;
inline constexpr int ACTIVE_IMAGE_CHANNEL = 1;
inline constexpr int ACTIVE_IMAGE_LAYER_MASK = 2;

// What AlignLinkedLayers lines the layers up with.
inline constexpr int ALIGN_TO_LINKED_BOUNDS = 0; // the rectangle of the linked, unlocked layers
inline constexpr int ALIGN_TO_SELECTION = 1;
inline constexpr int ALIGN_TO_ACTIVE_LAYER = 2;

// What the red-eye tool does to the masked pixels.
inline constexpr int RED_EYE_REMOVE_RED = 0;
inline constexpr int RED_EYE_FILL_FOREGROUND = 1;
inline constexpr int RED_EYE_FILL_BACKGROUND = 2;

// What FillSelection and FillImage fill with.
inline constexpr int FILL_FOREGROUND = 0;
inline constexpr int FILL_BACKGROUND = 1;
inline constexpr int FILL_PATTERN = 2;     // the current pattern
inline constexpr int FILL_TRANSPARENT = 4; // colour 0 with alpha 0 (black without alpha)
inline constexpr int FILL_WHITE = 5;
inline constexpr int FILL_GIVEN_PATTERN = 6; // FillSelection only

class CImageDoc;

class CImageDoc : public CDocument, public CFileEvent {
public:
    CImageDoc();
    ~CImageDoc() override;
    CImageDoc(const CImageDoc&) = delete;
    CImageDoc& operator=(const CImageDoc&) = delete;

    // --- The levels above the document ----------------------------------------------------
    // The tools, the adjustments and the effects hold commands of the document that run
    // their routines. Each level adds its command sets and listeners once at start-up; every
    // document made afterwards registers the sets after its own. Adding one again changes
    // nothing.
    using CommandSet = void (CImageDoc::*)();
    static void AddCommandSet(CommandSet set);
    // Told of every document that closes, after its palettes and dialogs.
    using ClosingListener = void (*)(CImageDoc* doc);
    static void AddClosingListener(ClosingListener listener);
    // Where the FILL_PATTERN fills find the current pattern, which the tools' pattern list
    // holds; without a source, or when it gives null, those fills fill nothing.
    using PatternSource = CDibImage* (*)();
    static void SetPatternSource(PatternSource source);
    // The sets of the tools: Edit > Fill, Panorama Blend Layers and Convert Selection to
    // Path, whose rule asks for the current tool (tools/fill_command.cpp,
    // tools/panorama_command.cpp, tools/path/select_to_path_command.cpp).
    void RegisterFillCommand();
    void RegisterPanoramaCommand();
    void RegisterSelectToPathCommand();
    // The sets of the adjustments: the Darkroom panel's commands and Auto Levels
    // (adjust/darkroom_commands.cpp, adjust/auto_levels_command.cpp).
    void RegisterDarkroomCommands();
    void RegisterAutoLevelsCommand();
    // The sets of the effects (effects/): the filter, effect and colour preset commands
    // (filter_commands.cpp), the browsers and the batch (browser_batch_commands.cpp), the
    // Layer Styles commands (layer_style_commands.cpp) and Auto Local Contrast
    // (auto_local_contrast_command.cpp).
    void RegisterFilterCommands();
    void RegisterBrowserAndBatchCommands();
    void RegisterLayerStyleCommands();
    void RegisterAutoLocalContrastCommand();

    // --- Contents ---------------------------------------------------------------------------
    // Tells the palettes the document closes, then frees layers, undo and redo steps,
    // composites, channels, retired layers, metadata and guides, and resets the state.
    virtual void DeleteContents();
    // The state every fresh or emptied document starts from.
    void ResetState();
    // Empties the layer stack, deleting its layers, and the activation list.
    void ClearLayers();
    // Appends every layer of the stack, top first, to the activation list.
    void FillActivationList();

    // --- Opening and creating (ImageDocOpen.cpp) ----------------------------------------------
    // Fills the document from `path` as a document of its file type (200: the work file).
    BOOL OnOpenDocument(const std::string& path) override;
    // Fills the document as a new image from the state block's new-image fields.
    BOOL OnNewDocument() override;
    // Makes the document a one-layer document of an image loaded from `path`.
    void InitFromImageFile(CDibImage* image, const std::string& path, int width, int height);
    // Adds a layered import's layers above the active one (with undo where enabled), masks,
    // channels and metadata, then frees it. `bottom` holds the bottom pixels and takes that
    // layer's name, opacity, mode, place, shown, mask; when not yet stacked it enters first,
    // above the active layer, and the document owns it.
    void AddImportLayers(ImportImage* import, CSprite* bottom = nullptr);
    // Makes a new, still empty document a one-layer document of `image`.
    void InitFromImage(CDibImage* image, const std::string& name);
    // Reads the document again from `path`; FALSE when that fails.
    BOOL Reload(const std::string& path);

    // --- Automatic corrections (ImageDocCorrections.cpp) -------------------------------------
    // The one-click corrections of the active image; each returns whether its filter ran.
    BOOL ApplyBlackAndWhite();
    BOOL ApplyInvert();
    BOOL ApplyAutoContrast();
    BOOL ApplyAutoStretchChannels();
    BOOL ApplyEqualize();
    // Auto Gamma and Auto Color on the active layer's image; they show no message.
    int ApplyAutoGamma();
    int ApplyAutoColor();

    // --- Aligning linked layers (ImageDocAlign.cpp) -----------------------------------------
    // Moves the linked layers and the active one so that their `edge` (0 left, 1 top, 2 right,
    // 3 bottom) meets the reference's: one undo group; position-locked layers stay and are
    // counted in a warning.
    int AlignLinkedLayers(int edge, int reference);

    // --- Layer location (ImageDocLayerLocation.cpp) -----------------------------------------
    // Moves the active layer and the layers linked to it by (dx, dy) as one "Move" undo group,
    // the floating layer's background restored before and saved after; position-locked
    // layers stay. The number of locked layers left.
    unsigned MoveActiveAndLinkedLayersBy(int dx, int dy);

    // --- Canvas size and crop (ImageDocCanvas.cpp) ------------------------------------------
    // The canvas becomes width x height with the content moved by the offset: channels and
    // the selection cut or padded, layers moved (and with `resizeLayerImages` cut or padded to
    // the canvas; a layer left without pixels on it is removed), guides moved or removed. With
    // `activeLayerOnly` only the active layer's image is fitted to the canvas. One undo group
    // named `undoNameId`, nothing recorded for 0. `fillPixel` (blue, green, red, alpha) pads
    // images without alpha; null pads with transparency. Sizes below 1 change nothing.
    void ResizeCanvas(int width, int height, int offsetX, int offsetY, BOOL activeLayerOnly,
                      BOOL resizeLayerImages, UINT undoNameId, const BYTE* fillPixel);
    // The canvas cut to the canvas rectangle ("Crop").
    void CropToRect(const RECT* rect);
    // Cuts the borders of the reference colour from the image: from its layer alone with
    // `layerOnly`, else from the canvas.
    void AutoCrop(CDibImage* image, BOOL layerOnly, BOOL recordUndo);
    // The canvas made to enclose every layer; FALSE without layers.
    BOOL FitCanvasToLayers();
    // Cuts the canvas to what remains of the active layer's image once its uniform borders
    // are trimmed as asked; FALSE, after saying so, when nothing is to be trimmed.
    BOOL TrimActiveLayer(const TrimRequest& request);

    // --- Panorama (tools/panorama_command.cpp) ---------------------------------------------
    // The layers laid out in a row by the "panorama" settings, the canvas grown to hold them
    // and the lower layers faded out across the overlaps, as the group "Panorama". FALSE
    // without layers.
    BOOL PanoramaBlendLayers();

    // --- Turns and flips (ImageDocOrientation.cpp) -----------------------------------------
    // The selected part of the active image (its mask in Transform Selection mode) mirrored
    // (mode 0) or flipped top to bottom (mode 1), or turned a quarter clockwise (0), a half
    // (1) or a quarter counter-clockwise (2); the layer's mask follows.
    void FlipImage(int mode);
    void RotateImage(int mode);
    // The whole canvas with every layer, mask, channel, the selection and the guides.
    void FlipCanvas(int mode);
    // FALSE, after saying so, when a layer could not be mirrored.
    BOOL OnCanvasMirror();
    void RotateCanvas(int mode);
    // Flips or turns `image` (or its selected part) about a canvas axis or point and puts the
    // result back by `putBack` (0 the active image, a selected part floating; 1 a channel's
    // mask; 2 the whole image). The image now holding the pixels, null for 1 or on failure.
    CDibImage* FlipImagePixels(CDibImage* image, int mode, double axis, BOOL clip, int putBack,
                               UINT nameId);
    CDibImage* RotateImagePixels(CDibImage* image, int mode, double cx, double cy, BOOL clip,
                                 int putBack, UINT nameId);
    // The part of the image, in its own pixels, that an image flip covers; FALSE when the
    // selection misses the image.
    BOOL GetFlipArea(CDibImage* image, int* x, int* y, int* width, int* height);

    // --- Scaling (ImageDocScale.cpp) -------------------------------------------------------
    // Every channel, the selection, every layer and guide scaled to a width x height canvas,
    // as the group "Scale"; layers that would vanish are removed. Always TRUE.
    BOOL ScaleImage(int interpolation, int width, int height);
    // Scales the canvas down into the "fit image" box, keeping its proportions; TRUE when it
    // fitted already.
    BOOL FitImage();
    // Kind 22 "Resolution" with both resolutions, before they change.
    CUndoDoc* RecordResolutionUndo();

    // --- Auto-save and file watch (ImageDocAutoSave.cpp) ------------------------------------
    // Writes the document as the work file "ZJAuto<serial number>.zjw" in the auto-save
    // folder. The document keeps its path, title, file type and modified flag: the copy is no
    // reason to close without asking. FALSE, after the failure message, when it cannot write.
    BOOL AutoSave();
    // With "Notify Change" on: draws attention to the document's window, then offers to
    // reload a changed file (reloads at once with "Auto Reload") or tells of a gone one.
    void OnFileChanged(UINT flags, const std::string& path) override;
    int GetFileSize() const { return m_nFileSize; }
    BOOL HasTransparentBackground() const { return m_bTransparentBackground; }
    // Set only on the private document that effect previews render on: operations that
    // announce their own changes stay quiet on it.
    BOOL IsPreviewCopy() const { return m_bPreviewCopy; }
    void SetPreviewCopy(BOOL previewCopy) { m_bPreviewCopy = previewCopy; }
    const std::string& GetWebName() const { return m_strWebName; }
    void SetWebName(const std::string& name) { m_strWebName = name; }

    // --- Identity and file ------------------------------------------------------------------
    int GetSerialNumber() const { return m_nSerial; }
    int GetFileType() const { return m_nFileType; }
    void SetFileType(int type) { m_nFileType = type; }
    BOOL IsModified() const { return m_bModified; }
    void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }
    // TRUE while no effect dialog holds the command lock.
    virtual BOOL IsCommandUnlocked() const;

    // --- Work file (ImageDocWorkFile.cpp) -------------------------------------------------
    // Writes the document record of the work file (version 6), or reads one (versions 3 to
    // 6) into the emptied document with undo off. A record that cannot be read is reported
    // ("Invalid Velmora file format"), fails the archive and leaves the document empty.
    void Serialize(CArchive& ar);

    // --- Saving and export (ImageDocSave.cpp) ----------------------------------------------
    // Writes the work file; on success the document takes the path and the file's size and
    // is no longer modified. A failure is reported and changes nothing.
    BOOL OnSaveDocument(const std::string& path);
    // Saves to the document's own path in its own file type (the work file, or an export
    // with the save settings); Save As when it has no path or its type has no writer.
    // Only a save that succeeded clears the modified flag, with or without `keepState`.
    BOOL SaveImage(BOOL noDialog, int value, BOOL keepState);
    // Asks for a path through the installed chooser (ImageDocSave.h), then SaveAsPath.
    BOOL SaveAs();
    // --- Copies under a new name (ImageDocSaveCopy.cpp) -----------------------------------
    // The path with its extension replaced by the current save format's (a dot is added when
    // the name has none).
    std::string ChangeExtensionForFormat(const std::string& path) const;
    // Gives the document a name that names nothing yet ("name#1.jpg" when "name.jpg" is
    // taken) in its own folder, makes it the document's path (in the recent files unless
    // quiet) and saves there with SaveImage at the JPEG quality.
    BOOL SaveCopy(int quality, BOOL quiet);
    // The same with the document's file name in `folder`, which is created when missing.
    BOOL SaveCopyToFolder(const std::string& folder, int quality, BOOL quiet);
    // Save As once the path and the filter entry (counted from 1) were chosen. A typed
    // extension the program writes (the work file's included) decides the format; any other
    // name gets the chosen entry's format and extension (the work file for the first and
    // the last entry). The document takes the path and its file type only when the file was
    // written.
    BOOL SaveAsPath(const std::string& path, int filterIndex);
    void OnFileSave();
    void OnFileSaveAs();
    // The framework's save before closing: Save As without a path, else SaveImage.
    BOOL DoSave(const std::string& path, BOOL replace);
    // Before the document's window closes: a modified document asks whether to save it
    // (Yes saves, No lets the changes go, Cancel keeps the window). FALSE when the window
    // must stay: Cancel, or a save that did not happen.
    BOOL SaveModified() override;
    // The path with the current save format's extension when it has none.
    std::string MakeSavePath(const std::string& path) const;
    // Writes the visible layers as one image in the current save format; the decided steps
    // (ImageDocSave.h) say whether the one visible layer is written as it is or the
    // picture of the visible layers (ComposePicture). Failures are reported.
    BOOL ExportFlattenedImage(int mode, const std::string& path, BOOL asSaveAs, BOOL noDialog,
                              int value);
    // The per-format options of the current save format; FALSE when cancelled.
    BOOL AskSaveOptions(BOOL noDialog, int value);
    // Whether a JPEG export writes the document's APP2 data (with the sound of its "Wave"
    // block) back: on for a file that brought some, then as the JPEG options last said.
    BOOL GetSoundBlockFlag() const { return m_bSoundBlock; }

    // --- Modes and small lookups ------------------------------------------------------------
    BOOL IsCanvasMode() const { return m_nEditMode == EDIT_MODE_CANVAS; }
    BOOL IsOptimizedMode() const { return m_nEditMode == EDIT_MODE_OPTIMIZED; }
    BOOL IsImageMode() const { return m_nEditMode == EDIT_MODE_IMAGE; }
    int GetEditMode() const { return m_nEditMode; }
    void SetEditMode(int mode) { m_nEditMode = mode; }
    // Empty hook that image commands call first.
    void BeginImageCommand(int code) {}
    // 1 when `image` is an alpha channel's mask or a layer's image or mask image; always 0
    // outside the layered-image mode.
    BOOL OwnsImage(const CDibImage* image) const;
    BOOL IsLayerInStack(const CSprite* layer) const;
    // The first layer from the top whose pixels the canvas point hits, or null.
    CSprite* LayerFromPoint(int x, int y) const;
    // The same for the text of the text layers.
    CSprite* TextLayerFromPoint(int x, int y) const;
    // Increments the path id counter and returns it (the first id is 1).
    int NextPathId() { return ++m_nPathIdCounter; }

    // --- Accessors --------------------------------------------------------------------------
    CSpriteList& GetLayerList() { return *m_pLayers; }
    const CSpriteList& GetLayerList() const { return *m_pLayers; }
    std::vector<PathRecord*>& GetPathList() { return m_paths; }
    const std::vector<PathRecord*>& GetPathList() const { return m_paths; }
    std::vector<CChannel*>& GetAlphaChannels() { return m_alphaChannels; }
    std::vector<CChannel*>& GetDeletedChannels() { return m_deletedChannels; }
    std::vector<CSprite*>& GetRetiredLayers() { return m_retiredLayers; }
    std::vector<CSprite*>& GetActivationList() { return m_activationList; }
    std::vector<MetadataBlock*>& GetMetadataBlocks() { return m_metadata; }
    int GetBitDepth() const { return m_nBitDepth; }
    void SetBitDepth(int depth) { m_nBitDepth = depth; }
    COptimizeDlg* GetOptimizeDlg() const { return m_pOptimizeDlg.get(); }
    CSprite* GetActiveLayer() const { return m_pActiveLayer; }
    void SetActiveLayerMember(CSprite* layer) { m_pActiveLayer = layer; }
    CSprite* GetFloatingLayer() const { return m_pFloatingLayer; }
    BOOL HasFloatingLayer() const { return m_pFloatingLayer != nullptr; }
    void SetFloatingLayer(CSprite* layer) { m_pFloatingLayer = layer; }
    // Work that may change the floating piece or what lies under it is under way
    // (FloatTargetWork): the piece's target holds its own pixels meanwhile.
    bool IsFloatWorkUnderWay() const { return m_nFloatWorkDepth > 0; }
    // The image pixel commands and painting work on: the composite outside the layered-image
    // mode, else the edited alpha channel's mask, the active layer's edited mask or the
    // active layer's image; null without an active layer. `kind` says which
    // (ACTIVE_IMAGE_*).
    CDibImage* GetActiveImage(int* kind = nullptr);
    // The composite outside the layered-image mode, else the active layer's own image (null
    // without an active layer), whatever is being edited.
    CDibImage* GetActiveLayerImage();
    // --- Pixel work through the selection (ImageDocSelectionPixels.cpp) --------------------
    // Writes `processed` (its top-left at (x, y) of the active image) back into the active
    // image over the rectangle, weighted by the selection values and through the channel edit
    // flags; with `undoNameId` a snapshot of the rectangle first. The two have the same
    // colour bytes, with or without alpha: three, or one grey byte (a mask or a channel).
    // FALSE, nothing written, for a pair that differs or a snapshot that cannot be had; TRUE
    // for a rectangle outside the image, where there is nothing to write.
    BOOL PasteBackThroughSelection(CDibImage* processed, int x, int y, int width, int height,
                                   UINT undoNameId);
    // The same reading `processed` from (srcX, srcY) and combining in `mode`.
    BOOL PasteBackThroughSelectionEx(CDibImage* processed, int x, int y, int width, int height,
                                     int srcX, int srcY, int mode, UINT undoNameId);
    // Erases the selected part of the image to the background colour ("Clear"). FALSE only
    // for a null image.
    BOOL ClearSelection(CDibImage* image, BOOL recordUndo);
    // Fills the selected part (FILL_*; `pattern` for FILL_GIVEN_PATTERN) as a "Fill" step,
    // a pattern tiled from the area's top-left. FALSE for a null image, a fill type without
    // colour or pattern, or an empty area.
    BOOL FillSelection(CDibImage* image, int fillType, BOOL recordUndo, CDibImage* pattern);
    // The same at opacity 0-255 in a LayerMode, through brush-mask test `maskType` (0 none),
    // as a step named `undoNameId`.
    BOOL FillSelectionBlended(CDibImage* image, int fillType, BOOL recordUndo, CDibImage* pattern,
                              int opacity, int mode, int maskType, UINT undoNameId);
    // Fills the whole image with a colour fill type or the current pattern (tiled from its
    // top-left), ignoring the selection, without undo.
    BOOL FillImage(CDibImage* image, int fillType);
    // --- Copying the selection and its rectangles (ImageDocSelectionCopy.cpp) ---------------
    // The selected part of the image as a new image; without a selection, or not for the
    // clipboard, cropped to its visible pixels. For the clipboard it becomes the local
    // clipboard image (which owns it); else the caller owns it. Null when nothing is left.
    CDibImage* CopySelection(CDibImage* image, BOOL toClipboard, BOOL recordUndo);
    // The same, removing the copied pixels from the image.
    CDibImage* CutSelection(CDibImage* image, BOOL toClipboard, BOOL recordUndo);
    // The selected part of the picture of the visible layers (ComposePicture), all of it
    // without a selection, at its canvas place and with its alpha; the caller owns it. Only
    // the selection's bounds are composed. Null for an empty selection.
    CDibImage* CopyMergedSelection();
    // The first alpha channel named exactly `name`, or null.
    CChannel* FindChannel(const char* name) const;
    // The selection's bounds (the canvas when nothing is selected) in the image's pixels,
    // not clipped.
    RECT* GetSelectionRectInImage(RECT* out, const CDibImage* image) const;
    // The selection's bounds on the canvas, or a floating layer's rectangle.
    RECT* GetSelectionBounds(RECT* out) const;
    // A floating layer's canvas rectangle, else the part of the active image a command
    // covers in its own pixels, else the selection's bounds.
    RECT* GetEditBounds(RECT* out);
    // --- Enabling rules shared by many commands (ImageDocCommandRules.cpp) ------------------
    // Not locked, not mode 4 and an active layer.
    void UpdateActiveLayerCommand(CCmdUI* ui);
    // Not locked, not mode 4, an active layer, neither an alpha channel nor the layer's mask
    // edited.
    void UpdateLayerCommand(CCmdUI* ui);
    // The layered-image mode, not locked, an active layer, neither an alpha channel nor the
    // layer's mask edited.
    void UpdateLayerPixelCommand(CCmdUI* ui);
    // As UpdateLayerPixelCommand, and the layer's image has alpha.
    void UpdateLayerAlphaCommand(CCmdUI* ui);
    // Copying: always outside the layered-image mode (but never in mode 4); else not locked
    // and a selection with content, or a floating active layer.
    void UpdateCopyCommand(CCmdUI* ui);
    // --- Making the active layer ready for pixels (ImageDocPrepare.cpp) ---------------------
    // An active text layer (no alpha channel or mask edited) is hidden and an image copy of
    // it added above it and made active, in the group "Add Text Image"; other layers are
    // left as they are. Always 1.
    BOOL PrepareActiveLayer(int unused = 0);
    // The same for the paint core and the transforms.
    BOOL PrepareActiveLayerForTool(int unused = 0);
    // With `addLayer`, an active text layer (no alpha channel or mask edited) gets a new
    // fully transparent canvas-sized image layer above it, active, without undo, so drawing
    // tools leave the text intact. Always 1.
    BOOL PrepareDrawingLayer(BOOL addLayer);
    // Every text layer, top first, hidden behind an image copy that becomes active, and
    // itself made an image layer; the canvas commands call this before they change all
    // layers. 1.
    BOOL RasterizeAllTextLayers(int unused = 0);
    // Makes every text layer of the stack an image layer.
    void ConvertTextLayersToImages();
    CChannel* GetEditedChannel() const { return m_pEditedChannel; }
    void SetEditedChannelMember(CChannel* channel) { m_pEditedChannel = channel; }
    CChannel* GetSelection() const { return m_pSelection; }
    // The four per-channel edit flags (stored colour bytes, then alpha): 1 = may change.
    const int* GetChannelEditFlags() const { return m_channelActive; }
    // Sets the four edit flags, handing the old ones back in `previous` when given.
    void ReplaceChannelEditFlags(const int* flags, int* previous)
    {
        for (int i = 0; i < 4; ++i) {
            if (previous)
                previous[i] = m_channelActive[i];
            m_channelActive[i] = flags[i];
        }
    }
    // Replaces the selection channel, deleting the old one.
    void SetSelection(CChannel* selection);
    // Puts the channel at the head of the alpha channel list (undoably) and edits it.
    CChannel* AddChannel(CChannel* channel);
    // Takes the channel out of the alpha channel list: with undo into the deleted channels,
    // without it for good (the channel is deleted). The next channel takes over editing when
    // this one was edited; returns that next channel (ImageDocChannels.cpp).
    CChannel* RemoveChannel(CChannel* channel, BOOL recordUndo);
    // The user's Delete of a channel, with undo: a piece floating over the channel would float
    // over an image no longer in the document, so it goes first, in the same step.
    void DeleteChannel(CChannel* channel);
    // One place toward the head (tail), undoably; the channel it passed. At the end of the
    // list the refusal is shown and the result is null.
    CChannel* RaiseChannel(CChannel* channel);
    CChannel* LowerChannel(CChannel* channel);
    // Null edits the first alpha channel. Refused (null) while a layer floats.
    CChannel* SetEditedChannel(CChannel* channel);
    // Pixel work goes back to the layer; the channel that was edited, or null.
    CChannel* EndChannelEditing();
    // The position from the head; -1 when absent.
    int GetAlphaChannelIndex(const CChannel* channel) const;
    // The visibility flag of colour channel `kind` (0 red, 1 green, 2 to 4 blue); other kinds
    // read 0 and are not set (ImageDocChannelFlags.cpp).
    int GetChannelFlag(int kind) const;
    void SetChannelFlag(int kind, int value);
    void ToggleChannelFlag(int kind);
    // The edit flag of the kind, mapped alike. Setting any colour kind ends channel editing.
    int GetChannelActive(int kind) const;
    void SetChannelActive(int kind, int value);
    // Layers whose visibility flag is set.
    int CountVisibleLayers() const;
    // The outline the marching ants show (ImageDocOutline.cpp): a floating layer's own
    // outline as the inner one, else the selection's, clipped to the active layer (the canvas
    // while an alpha channel is edited). Owned by the selection or the layer. FALSE and no
    // segments without an active layer.
    BOOL GetSelectionOutline(BoundarySegment** inner, BoundarySegment** outer, int* innerCount,
                             int* outerCount);
    // The active layer's rectangle outline (CSprite::GetOutlineRect); FALSE, null and 0
    // without an active layer.
    BOOL GetActiveLayerOutline(BoundarySegment** out, int* count);
    // A selection exists, is not suppressed and is not empty.
    BOOL HasSelection() const;
    // Appends a copy of the selection ("Selection Copy"), its mask hidden, to the tail of the
    // alpha channel list without undo; null without a selection or when memory is short
    // (ImageDocSelectionChannel.cpp).
    CChannel* SaveSelectionAsChannel();
    // Takes the last alpha channel back into the selection and deletes it: the undoing half
    // of SaveSelectionAsChannel.
    void PopChannelIntoSelection(BOOL recordUndo);
    BOOL IsSelectionSuppressed() const { return m_bSelectionSuppressed; }
    void SetSelectionSuppressed(BOOL suppressed) { m_bSelectionSuppressed = suppressed; }
    void SetCanvasSize(int width, int height);
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetResolutionX() const { return m_nResolutionX; }
    int GetResolutionY() const { return m_nResolutionY; }
    void SetResolution(int x, int y);
    int GetTiffCompression() const { return m_nTiffCompression; }
    void SetTiffCompression(int compression) { m_nTiffCompression = compression; }
    int GetWorkFileVersion() const { return m_nFileVersion; }
    int GetTransparentColor() const { return m_nTransparentColor; }
    void SetTransparentColor(int colour) { m_nTransparentColor = colour; }
    void SetInterlaced(BOOL interlaced) { m_bInterlace = interlaced; }
    int GetActivePathIndex() const { return m_nActivePath; }
    void SetActivePathIndex(int index) { m_nActivePath = index; }
    // The path at the active index; null when the index is -1 or out of range.
    PathRecord* GetActivePath() const;
    // An active path exists and has points.
    BOOL HasActivePath() const;
    // The canvas-size composite, made anew when missing, of another size or owed after a
    // canvas change.
    CDibImage* GetCompositeImage();
    void SetCompositeImage(CDibImage* image);
    // A new 24-bit image of width x height reduced from the composite (made first when there
    // is none), with the composite's transparency in its alpha plane; the caller owns it. Null
    // for an empty canvas or size, or when memory is short.
    CDibImage* CreateCompositeThumbnail(int width, int height);
    std::vector<GuideRecord*>* GetGuideList() const { return m_pGuides.get(); }
    // The guide list, created when missing.
    std::vector<GuideRecord*>& EnsureGuideList();
    // Marks the three colour-channel thumbnails stale (and a floating outline).
    void InvalidateChannelThumbnails();

    // --- Compositing of the visible layers (ImageDocComposite.cpp) ------------------------
    // Renders the canvas rectangle into the composite image, as the window shows it.
    void CompositeRegion(int x, int y, int w, int h);
    // Clears the rectangle of the composite to transparent black unless an opaque visible
    // layer covers all of it or the lowest visible layer, put down first, writes all of it.
    void ClearUncoveredRegion(int x, int y, int w, int h);
    // The picture the visible layers make over the whole canvas, which saving, printing and
    // the merged copies take: every colour channel, each layer with its opacity, blend mode
    // and enabled mask, the floating layer as shown, and none of the window's display aids
    // (veils of shown channels and Quick Mask, a layer shown as its mask, colour channels
    // turned off). A new 24-bit image with an alpha plane, every byte written; null for an
    // empty canvas or when memory is short.
    std::unique_ptr<CDibImage> ComposePicture();
    // The part of that picture inside `area` (canvas pixels, clipped to the canvas), composed
    // alone: an image the part's size lying at its place (its offset) with exactly the bytes
    // the whole picture holds there. Null for a part outside the canvas.
    std::unique_ptr<CDibImage> ComposePicture(const RECT& area);
    // The image that is the picture unchanged: that of the one visible layer when it is
    // 24-bit and opaque, covers the canvas exactly and shows at full opacity in normal mode
    // with no enabled mask, and no layer floats; else null.
    const CDibImage* SoleLayerPicture() const;
    // After a canvas size change: the old composite goes, and a new blank one is made when
    // first asked for, so that a command changing the canvas several times makes one.
    void ResetCompositeImage();
    // The small composite for the thumbnail of colour channel 0 (red), 1 (green) or 2 to 4
    // (blue); null for any other channel. Cached until stale or asked at another size.
    CDibImage* GetChannelComposite(int channel, int width, int height);
    BOOL IsChannelThumbnailValid(int channel) const;
    // Draws the shown alpha channels, tail first, over the rectangle of the composite
    // (ImageDocChannelOverlays.cpp).
    void DrawChannelOverlays(int x, int y, int w, int h);
    // The channel's colour veils the unselected part (show flag 1) or the selected part (0).
    void CompositeChannelOverlay(CChannel* channel, PixelRegion* composite, PixelRegion* mask);
    // Flags every layer's image as changed.
    void NotifyLayerImagesChanged();
    BOOL IsFullRefreshPending() const { return m_bFullRefresh; }
    // Undo callbacks that change canvas size or resolution ask for a full refresh.
    void RequestFullRefresh() { m_bFullRefresh = TRUE; }

    // --- Views ------------------------------------------------------------------------------
    // Views register as receivers of WM_VIEW_UPDATE and the other view messages.
    void AddView(HWND view);
    void RemoveView(HWND view);
    // The first view, or null.
    HWND GetImageView() const;
    // Sends WM_VIEW_UPDATE with the hint and its object to every view but `sender`.
    void UpdateAllViews(HWND sender, int hint, const void* object = nullptr);
    // Hint 1, the full palette update, then the histogram refresh.
    void UpdateAll();
    // Hint 5 now, or only a deferred refresh of the image view.
    void RefreshViews(BOOL now);
    // Queues the canvas rectangles for recompositing, repaints, tells the palettes.
    void InvalidateImageAreas(const RECT& a, const RECT* b = nullptr);
    // Queues the canvas rectangles for repaint without recompositing and repaints.
    void RedrawImageAreas(const RECT& a, const RECT* b = nullptr);
    void QueueRedrawAreas(const RECT& a, const RECT* b = nullptr);

    // --- Palettes ---------------------------------------------------------------------------
    void NotifyDocumentClosing();
    void NotifyPalettes();
    // Whether painting goes into a mask or channel: the active layer's edited mask, the quick
    // mask or an edited alpha channel.
    bool EditsMaskOrChannel() const;
    // Tells Quick Paint whether the edit target takes greys (1) or colours (0); every change
    // of the target passes here.
    void TellQuickPaintOfEditTarget() const;

    // --- Change counter ---------------------------------------------------------------------
    int IncrementChangeCount();
    int DecrementChangeCount();
    int GetChangeCount() const { return m_nChangeCount; }

    // --- Undo engine ------------------------------------------------------------------------
    // Records a step named by string `nameId` (empty for 0). Before any change of content.
    // With undo off (or a level of 0 under the limit) the data is freed at once through
    // `freeCb` (mode 0) and the result is null; `modifies` counts the change either way.
    CUndoDoc* RecordUndo(UINT nameId, void* data, int value, int kind, int value2, BOOL modifies,
                         UndoCallback undoCb, UndoFreeCallback freeCb);
    CUndoDoc* RecordUndoStep(const std::string& name, void* data, int value, int kind, int value2,
                             BOOL modifies, UndoCallback undoCb, UndoFreeCallback freeCb);
    // Opens and closes a group of steps that undoes and redoes as one. The opening record,
    // to undo back to, is null when undo records nothing.
    CUndoDoc* BeginUndoGroup(UINT nameId);
    void EndUndoGroup(UINT nameId);
    CUndoDoc* BeginUndoGroup(const std::string& name);
    void EndUndoGroup(const std::string& name);
    // Steps that open a piece of work, held back until the work records its first step, which
    // they then precede: work that records nothing leaves the history as it was, its Redo
    // list and its oldest step too. Openings held inside one another are recorded together,
    // the outer first. The key names the opening to drop, which forgets it if still held.
    int HoldUndoOpening(std::function<void()> recordOpening);
    void DropHeldUndoOpening(int key);
    // Undoes the newest step or group; with `stopAt` goes on back to and including that
    // record. Without `keepForRedo` the undone steps are discarded (their data freed).
    int UndoLast(BOOL refresh, BOOL keepForRedo, CUndoDoc* stopAt);
    int RedoLast();
    void UndoToRecord(CUndoDoc* record);
    // Frees both arrays and tells the history palette.
    void OnEditPurgeUndo();
    std::string GetUndoName() const;
    std::string GetRedoName() const;
    BOOL CanUndo() const;
    BOOL CanRedo() const;
    void FillHistoryList(std::vector<UndoHistoryItem>& list) const;
    // The newest step (a whole group) named `from` takes the name `to`, for a step whose
    // subject goes on changing after it was recorded (the text typed into a new text
    // layer); the history palette is told. Nothing happens while a group is open or when
    // the newest step has another name.
    void RenameNewestStep(const std::string& from, const std::string& to);
    int FindUndoRecord(const CUndoDoc* record) const;
    int FindRedoRecord(const CUndoDoc* record) const;
    void RemoveUndoRecord(CUndoDoc* record);
    std::int64_t GetLastUndoTime() const;
    std::int64_t GetLastRedoTime() const;
    void EnableUndo() { m_bUndoEnabled = TRUE; }
    void DisableUndo() { m_bUndoEnabled = FALSE; }
    BOOL IsUndoEnabled() const { return m_bUndoEnabled; }
    int GetUndoStepCount() const { return m_nUndoSteps; }
    int GetUndoGroupNesting() const { return m_nGroupNesting; }
    const std::vector<std::unique_ptr<CUndoDoc>>& GetUndoArray() const { return m_undo; }
    const std::vector<std::unique_ptr<CUndoDoc>>& GetRedoArray() const { return m_redo; }

    // Undo, Redo and Purge Undo: handlers and their menu state.
    void OnEditUndo();
    void OnEditRedo();
    void OnUpdateEditUndo(CCmdUI* ui) const;
    void OnUpdateEditRedo(CCmdUI* ui) const;
    void OnUpdateEditPurgeUndo(CCmdUI* ui) const;

    // --- Text layers (TextLayers.cpp) -------------------------------------------------------
    // A new text layer above the active layer with its text at (x, y), as one group "Text -
    // <text>" when recorded; null (and nothing recorded) when the text has no extent or cannot
    // be rendered.
    CSprite* CreateTextLayer(const TextLayerSettings& settings, const std::string& text, int x,
                             int y, BOOL recordUndo);
    // New text and settings for the layer, renamed when the text changed, re-rendered; a
    // "Change text" step first when recorded.
    void ChangeText(CSprite* layer, const TextLayerSettings& settings, const std::string& text,
                    BOOL recordUndo = TRUE);
    // Asks how the text follows the path, then puts it on a copy of it; FALSE when cancelled.
    BOOL AddCurveToTextLayer(CSprite* layer, const PathRecord* path);
    void RemoveCurveFromTextLayer(CSprite* layer);

    // --- Layers in and out of the stack (ImageDocLayers.cpp) -------------------------------
    // Puts the layer into the stack at `index` (-1: directly above the active layer, on top
    // without one) and makes it active; returns the layer. Null, with nothing changed and the
    // layer still the caller's, when memory is too short to give a grey layer colour (the
    // user was told); only a layer of 8 bits can meet that.
    CSprite* AddLayer(CSprite* layer, int index, BOOL recordUndo, BOOL invalidate);
    CSprite* InsertLayerAbove(CSprite* layer, CSprite* reference, BOOL recordUndo);
    // As InsertLayerAbove, but also above a floating layer on top of the stack, which the stack
    // otherwise keeps its top for: a layer made from the reference stands above it as above
    // an ordinary layer. A reference out of the stack means the active layer.
    CSprite* AddLayerAbove(CSprite* layer, CSprite* reference, BOOL recordUndo, BOOL invalidate);
    CSprite* InsertLayerBelow(CSprite* layer, CSprite* reference, BOOL recordUndo);
    void RecordLayerAddUndo(CSprite* layer, CSprite* previousActive);
    // Null leaves no active layer; a layer out of the stack (anchored, removed, not yet added)
    // gives way to the most recently active layer of the stack. Pixel commands go to the
    // layer again, not a channel. Returns the layer now active.
    CSprite* SetActiveLayer(CSprite* layer);
    // The layer of the stack made active most recently; null when none of them was. A removed
    // active layer falls back to it.
    CSprite* MostRecentStackLayer() const;
    // The same as a step named `stepName`: Undo makes the layer active before it active again,
    // Redo `layer`. Recorded in a group after its layers were added, it keeps the group's
    // choice over Redo, which makes each layer it puts back active in turn.
    void SetActiveLayerWithUndo(CSprite* layer, const std::string& stepName);
    // Takes the layer out; it stays among the retired layers until the document is cleared
    // (emptied at once without undo). 0.
    int RemoveLayer(CSprite* layer, BOOL recordUndo);
    // RemoveLayer of a layer a piece may float over (its image or its mask): the piece would
    // float over an image no longer in the document, so it goes first, in the same step, and
    // Undo gives back the layer active before.
    void RemoveLayerWithPiece(CSprite* layer, BOOL recordUndo);
    BOOL IsSelectionEmpty() const;
    // Keeps a layer that left the stack until the document is cleared (once, and never a
    // layer that is in the stack), or takes it back from there.
    void RetireLayer(CSprite* layer);
    void UnretireLayer(CSprite* layer);
    // A floating layer leaves: the image it floated over (its layer, or its channel) is
    // edited again.
    void ReturnToFloatTarget(CSprite* layer);
    // --- Floating layers (FloatingLayers.cpp) -----------------------------------------------
    // The selected part of the image (all of it without a selection) as a new image at its
    // canvas place, owned by the caller; with `cut` the part leaves the image (without a
    // selection the whole layer, mask or channel goes). Null for an empty selection.
    CDibImage* CopySelectionFromImage(CDibImage* image, BOOL cut, BOOL keepAlpha, int* outX,
                                      int* outY, BOOL recordUndo);
    // Cuts the selected part into a new floating layer over the image ("Float layer"); null
    // without a selection. The two ints are ignored.
    CSprite* FloatSelection(CDibImage* image, int, int, BOOL recordUndo);
    // Removes the layer, layer mask or alpha channel that the image is.
    void RemoveWholeImage(CDibImage* image, BOOL recordUndo);
    // The selection outline is traced again; a floating active layer is repainted.
    void InvalidateSelectionOutline();
    // --- Merging (MergeLayers.cpp) ----------------------------------------------------------
    // Anchor a floating layer, then merge the visible or the linked layers when there are two
    // or more; after an anchoring with less to merge, the bottom layer.
    CSprite* MergeVisible(int boundsMode, BOOL recordUndo);
    CSprite* MergeLinked(int boundsMode, BOOL recordUndo);
    // Anchors a floating layer, then merges every shown layer over the canvas into one opaque
    // layer; null when no layer is shown.
    CSprite* MergeVisibleLayers(BOOL recordUndo);
    // Merges the layer with the first visible layer below it (the layer alone when none is)
    // and returns the merged layer; null for a layer out of the stack.
    CSprite* MergeLayerDown(CSprite* layer, int boundsMode, BOOL recordUndo);

    // --- Layer order (ImageDocLayerOrder.cpp) ---------------------------------------------
    // Moves the layer to `index` (clamped to the stack) and returns it; null when it is not
    // in the stack or already there.
    CSprite* MoveLayerTo(CSprite* layer, int index, BOOL recordUndo);
    // Kind 1 "Layer Reposition" with the layer's index, before it moves.
    CUndoDoc* RecordLayerOrderUndo(CSprite* layer);
    // The order commands' workers, each with undo. A refusal is shown and gives null.
    CSprite* BringLayerToTop(CSprite* layer);
    CSprite* SendLayerToBottom(CSprite* layer);
    CSprite* MoveLayerUp(CSprite* layer);
    CSprite* MoveLayerDown(CSprite* layer);

    // --- The Layer menu (ImageDocLayerMenu.cpp) --------------------------------------------
    // A new layer of the request's size and content above the active layer, with undo.
    CSprite* AddNewLayer(const NewLayerRequest& request);
    // The rename once the name was chosen: records "Layer Rename" and renames, unless the
    // name is the layer's already. FALSE when nothing changed.
    BOOL RenameLayer(CSprite* layer, const std::string& name);
    // One opaque canvas-sized layer of the visible layers, every other layer removed (a lone
    // visible layer goes onto a background filler named "_"); null when none was visible.
    CSprite* FlattenImage();
    // Makes the composite image anew, blank, at the canvas size.
    void CreateCompositeImage();

    // --- Quick mask (ImageDocQuickMask.cpp) ------------------------------------------------
    BOOL IsQuickMaskOn() const { return m_bOverlayShown; }
    int GetOverlayOpacity() const { return m_nOverlayOpacity; }
    COLORREF GetOverlayColor() const { return m_crOverlayColor; }
    // Stores the quick mask's overlay opacity (percent) and colour; nothing else changes.
    void SetOverlayOptions(int opacityPercent, COLORREF color);
    // "&Quick Mask Mode": flips the flag, then UpdateQuickMask.
    void OnQuickMask();
    // Brings the channels in line with the flag: on, the selection becomes the "Qmask"
    // channel (returned); off, that channel goes back into the selection (null).
    CChannel* UpdateQuickMask();
    // Kind 21 "Enable Quick Mask" or "Disable Quick Mask" by the flag's present value.
    void RecordQuickMaskToggle();
    // The channels palette deleted "Qmask": the flag goes off and the channel is removed
    // with undo, without loading it into the selection.
    void DisableQuickMask(CChannel* qmask);
    // Sets the flag alone and refreshes the views.
    void SetQuickMaskFlag(BOOL on);
    // Stores the overlay options; while quick mask is off it also turns the flag on.
    void SetChannelOverlay(int opacityPercent, COLORREF color);

    // --- Channel commands (ImageDocChannelCommands.cpp) -----------------------------------
    // Every pixel of the active image's selected part grey by lightness, one "Desaturate"
    // step; FALSE when the copy or snapshot cannot be made.
    BOOL Desaturate();
    // "Add Alpha Channel": the active layer's image becomes opaque with an alpha plane.
    void AddAlphaChannel();
    // The red-eye tool's work within the mask's bounds, through the mask (RED_EYE_*), as one
    // "Red Eye" step.
    void ApplyRedEyeMask(CChannel* mask, int mode);
    // Red eye taken out of the rectangle between two corners (the active layer image's pixels),
    // clipped to that image, as one "Red Eye" step, noted as the last red-eye area
    // (RedEyeArea.h); FALSE, with the last area kept, when nothing of it lies on the image or
    // the image could not be changed.
    BOOL RemoveRedEye(int tolerance, POINT first, POINT second);
    // Makes `color` transparent in the active layer's image (through the selection when there
    // is one), as one "Create Transparency By Color" step: with `colorToAlpha` the colour is
    // taken out of every pixel, else pixels near it (within `tolerance`) lose their alpha and
    // the colour becomes the save settings' transparent colour.
    void CreateTransparencyByColor(COLORREF color, BOOL colorToAlpha, int tolerance,
                                   BOOL antialias);
    // The active layer's pixel value at (0, 0); FALSE without an active layer image.
    BOOL GetCornerColor(int* out);

    // --- Guides (ImageDocGuides.cpp) -------------------------------------------------------
    // A new guide placed at `position`; with undo the "Add ... Guide" step.
    GuideRecord* AddHorizontalGuide(int position, BOOL recordUndo);
    GuideRecord* AddVerticalGuide(int position, BOOL recordUndo);
    // Puts the guide at the head of the guide list at `position`.
    void PlaceGuide(GuideRecord* guide, int position);
    // Takes the guide out of the list (position -1); the document keeps it for the undo steps
    // that refer to it until it is cleared.
    void RemoveGuide(GuideRecord* guide, BOOL recordUndo);
    // Moves the guide within 0 .. the canvas size across it; other positions are ignored
    // (null). With undo the step "Move Guide".
    GuideRecord* MoveGuide(GuideRecord* guide, int position, BOOL recordUndo);
    // Kind 44 with the guide's present position and orientation.
    CUndoDoc* RecordGuideStep(GuideRecord* guide, UINT nameId);
    // A new guide the document owns, not yet placed.
    GuideRecord* NewGuide(int orientation);
    // Repaints the guide's strip on the views.
    void InvalidateGuide(const GuideRecord* guide);
    // Takes the guide out of the list; frees it unless an undo step still refers to it.
    void ReleaseGuide(GuideRecord* guide);

    // --- Selection files (ImageDocSelectionFile.cpp) ---------------------------------------
    // Writes the object as the first of an archive into the file, replacing it only when the
    // whole file was written. FALSE on failure.
    BOOL SaveObjectToFile(const char* path, CObject* object);
    // The channel stored in the file, owned by the caller and given this document; null when
    // the file cannot be read, is empty or holds no channel record.
    CChannel* LoadChannelFromFile(const char* path);

    // --- Copies (ImageDocDuplicate.cpp) ----------------------------------------------------
    // A new document (no view) with copies of the layers, channels, selection, guides,
    // quick mask state, metadata and paths; the caller owns it.
    std::unique_ptr<CImageDoc> Duplicate();

    // --- The document's own undo steps (UndoKinds*.cpp) -----------------------------------
    // Kind 1: the rectangle is clamped to the image and its pixels kept; 1.
    int RecordRegionUndo(CDibImage* image, int x1, int y1, int x2, int y2, UINT nameId);
    int RecordRegionUndo(CDibImage* image, int x1, int y1, int x2, int y2,
                         const std::string& name);
    // Kind 1 with pixels the caller saved (the step owns `snapshot`); 1.
    int RecordRegionSnapshot(CDibImage* image, int x1, int y1, int x2, int y2,
                             CDibImage* snapshot, BYTE flag, UINT nameId);
    // Kind 19, before the canvas size changes.
    CUndoDoc* RecordCanvasSizeUndo();
    CUndoDoc* RecordCanvasSizeUndo(UINT nameId);
    // Kinds 23 to 26 of a floating layer; 0 when nothing could be recorded.
    BOOL RecordStoreBackgroundUndo(CSprite* layer);
    BOOL RecordRestoreBackgroundUndo(CSprite* layer);
    BOOL RecordAnchorUndo(CSprite* layer);
    BOOL RecordFloatTargetUndo(CSprite* layer, UINT nameId);
    // Kinds 27 and 28; the step owns `data`.
    CUndoDoc* RecordLayerUndo(int kind, LayerPlacementUndo* data, UINT nameId);
    // Kinds 12, 13 and 14: the first two change the alpha channel list, the last is recorded
    // before the channel palette moves the channel.
    CUndoDoc* RecordDeleteChannel(CChannel* channel);
    CUndoDoc* RecordAddChannel(CChannel* channel);
    CUndoDoc* RecordMoveChannel(CChannel* channel);
    // Kind 29, after the layer's image was replaced; `data` holds the old image.
    CUndoDoc* RecordLayerImageUndo(LayerImageUndo* data, UINT nameId);
    // Kinds 30 and 31; the step owns `data`.
    CUndoDoc* RecordMaskUndo(int kind, LayerMaskUndo* data, UINT nameId);
    // Kind 34 "Move" with the layer's place and copies of the linked paths, before it moves.
    CUndoDoc* RecordLayerMoveUndo(CSprite* layer);
    // Kind 1 "Layer Rename" with the layer's name, before it is renamed.
    CUndoDoc* RecordRenameUndo(CSprite* layer);
    // Kind 35 with a copy of the layer as it is now.
    CUndoDoc* RecordLayerStateUndo(CSprite* layer, UINT nameId);
    CUndoDoc* RecordLayerStateUndo(CSprite* layer, const std::string& name);
    // Kind 42; `data` holds the channel's old mask image.
    CUndoDoc* RecordChannelImageUndo(ChannelImageUndo* data, UINT nameId);

    // --- Metadata blocks --------------------------------------------------------------------
    // Appends the block; the document owns it from then on.
    void AddMetadataBlock(MetadataBlock* block);
    // The data of the first block named `name` (any case), its size through `size`; null
    // (and `size` untouched) when there is none.
    void* FindMetadataBlock(const char* name, int* size) const;
    // Every block named `name` gets a copy of `size` bytes of `data`.
    void SetMetadataBlockData(const char* name, const void* data, int size);
    // Appends a deep copy of each block to `list`.
    void CopyMetadataBlocksTo(std::vector<MetadataBlock*>& list) const;
    // Extract Sound once its file is chosen: writes the sound bytes of the "Wave" block to
    // `path` and remembers the folder ("wav"/"dir"). FALSE when nothing was written; a file
    // that cannot be created is reported and leaves the folder setting alone.
    BOOL ExtractSoundTo(const std::string& path) const;
    void OnUpdateExtractSound(CCmdUI* ui) const;

    // --- Colour presets (effects/color_preset_routines.cpp) ----------------------------------
    // Fixed tone curves on the active layer as one undo group; 1 when applied, 0 without an
    // active layer image. Status and progress may both be null.
    int ApplyBlueAndGreen(HWND status, CProgressCtrl* progress);
    int ApplyChills(HWND status, CProgressCtrl* progress);
    int ApplyClassicBW(HWND status, CProgressCtrl* progress);
    int ApplyClassicFilm(HWND status, CProgressCtrl* progress);
    int ApplyClassicRed(HWND status, CProgressCtrl* progress);
    int ApplyClassicPortrait(HWND status, CProgressCtrl* progress);
    int ApplyCreamyLight(HWND status, CProgressCtrl* progress);
    int ApplyIcyWinter(HWND status, CProgressCtrl* progress);
    int ApplyNature(HWND status, CProgressCtrl* progress);
    int ApplyOrange(HWND status, CProgressCtrl* progress);
    int ApplyPastelHaze(HWND status, CProgressCtrl* progress);
    int ApplyPurple(HWND status, CProgressCtrl* progress);
    int ApplySoftWarm(HWND status, CProgressCtrl* progress);
    int ApplySummerHeat(HWND status, CProgressCtrl* progress);
    int ApplySunrise(HWND status, CProgressCtrl* progress);
    int ApplyCrossProcess(HWND status, CProgressCtrl* progress);
    int ApplyPolaroid600(HWND status, CProgressCtrl* progress);
    int ApplySepia(HWND status, CProgressCtrl* progress);

    // --- Filter and engine routines (effects/filter_routines.cpp, effects/engine_commands.cpp)
    // Each reads its settings at every run and leaves one undo step; 1 when applied, 0
    // without an active image or when the kernel failed (its message shown, history as it
    // was). Status and progress may both be null.
    int ApplyMotionBlur(HWND status, CProgressCtrl* progress);
    int ApplyAddNoise(HWND status, CProgressCtrl* progress);
    // The active layer's own image, with the program's HSV-noise settings as they are.
    int ApplyHsvNoise(HWND status, CProgressCtrl* progress);
    // Types 0-8 of "FilterType %u" and "FilterType1 %u"; any other type does nothing.
    int ApplyOneValueFilter(HWND status, UINT type, CProgressCtrl* progress);
    int ApplyOneValueFloatFilter(HWND status, UINT type, CProgressCtrl* progress);
    int ApplyEmboss(HWND status, CProgressCtrl* progress);
    int ApplyBumpMap(HWND status, CProgressCtrl* progress);
    int ApplyBevelFrame(HWND status, CProgressCtrl* progress);
    // "Frame & Border" (effects/frame_routine.cpp): the canvas grows by the "frame" margins
    // and a frame or border layer fills them, or is merged into the active layer; one group.
    int ApplyFrame(HWND status, CProgressCtrl* progress);
    // The framing recipes (effects/photo_frame_recipes.cpp, watermark_texture_recipes.cpp):
    // each reads its settings at every run and leaves one undo group that one Undo takes
    // back. The photo frame and the drop shadow grow the canvas and merge their layers into
    // the active layer, the watermark merges its text into it, the texturizer presses the
    // current pattern into the whole layer. 1 when applied; 0 without an active layer image,
    // for settings out of range, or, with the group undone, when the canvas would grow past
    // the image limits or a layer could not be made. Status and progress may both be null.
    int ApplyPhotoFrame(HWND status, CProgressCtrl* progress);
    int ApplyPhotoDropShadow(HWND status, CProgressCtrl* progress);
    int ApplyWatermark(HWND status, CProgressCtrl* progress);
    int ApplyTexturizer(HWND status, CProgressCtrl* progress);
    // "Round Corners" (effects/corner_rounding.cpp): the corners of the active image outside
    // the canvas rectangle rounded with |radius| become transparent, as the group "Round
    // Corner"; the selection stays. Nothing for a radius that is not a finite number.
    void RoundLayerCorners(double radius);
    // The selection (the whole canvas when empty) becomes the rectangle of its bounds with
    // corners rounded by |radius|, without undo, with the marquee options as they stand.
    void RoundSelectionCorners(double radius);
    // The active layer takes the hue (mode 0) or the value (mode 1) of its own inverse
    // (effects/invert_channel_routine.cpp); one group, 0 without an active layer image.
    int ApplyInvertChannel(int mode);
    // The caches keep the kernel's intermediate images between previews; null for none.
    int ApplyShadowsHighlights(HWND status, CProgressCtrl* progress, CDibImage** shadowCache,
                               CDibImage** highlightCache);
    int ApplyRainbowMapping(HWND status, CProgressCtrl* progress);
    // Smart sharpen and local contrast (effects/smart_contrast.cpp), the "smart contrast"
    // settings or, with `automatic` 1, local contrast alone, as one undo group; 1 when run,
    // 0 after "No active layer!" or when a step failed and the run was taken back.
    int ApplySmartContrast(HWND status, CProgressCtrl* progress, int automatic);
    // "Auto Local Contrast": the automatic run on the active layer.
    void OnAutoLocalContrast();
    // "Darkroom...": shows the main frame's Darkroom panel for this document, which opens
    // the undo group "Darkroom" that the panel closes; nothing while it is shown already
    // (adjust/darkroom_commands.cpp).
    void OnDarkroom();
    // The panel's commands: the layer-pixel rule, and a panel to show.
    void UpdateDarkroomCommand(CCmdUI* ui);
    // The layers as photos of a collage by the "collage" settings (effects/collage.cpp): a new
    // 24-bit image the caller owns; the progress control, when given, steps once per photo.
    // Null after "Failed to make collage". The document is left as it is.
    CDibImage* MakeCollage(HWND dialog, CProgressCtrl* progress);
    // Spherize ("spherize"/"amount") and glass ("disperse"), effects/distortion_routines.cpp:
    // the active image resampled through a displacement map, in place through the selection
    // as one step; 1 when applied.
    int ApplySpherize(HWND status, CProgressCtrl* progress);
    int ApplyGlass(HWND status, CProgressCtrl* progress);
    // The layered photo recipes (effects/photo_recipes.cpp, effects/light_recipes.cpp) and
    // exposure blending (effects/exposure_blending.cpp): each reads its settings at every
    // run and leaves one undo group; its layers are merged into the active layer, or left in
    // the stack when its "merge" setting is off (never on a preview copy). 1 when applied, 0
    // without an active layer image or, after "Error", when a step failed and the group was
    // undone.
    int ApplyVintageColorVariation(HWND status, CProgressCtrl* progress);
    int ApplyWaterPaint(HWND status, CProgressCtrl* progress);
    int ApplyColorPencil(HWND status, CProgressCtrl* progress);
    int ApplySoftFocus(HWND status, CProgressCtrl* progress);
    int ApplyOrton(HWND status, CProgressCtrl* progress);
    int ApplyLomo(HWND status, CProgressCtrl* progress);
    int ApplyVignette(HWND status, CProgressCtrl* progress);
    int ApplyBleachBypass(HWND status, CProgressCtrl* progress);
    int ApplyExposureBlending(HWND status, CProgressCtrl* progress);
    // The photo finishing recipes (effects/finishing_recipes.cpp, finishing_layers.cpp,
    // perspective_reflection.cpp): fixed steps on the active layer's image as one undo step
    // or group; 1 when applied, 0 without an active layer image or, after "Error", when a step
    // failed and the group was undone. Velvia's saturation layer stays, named, when its
    // "merge" setting is off (never on a preview copy).
    int ApplyVelviaSaturation(HWND status, CProgressCtrl* progress);
    int ApplyHolgaBW(HWND status, CProgressCtrl* progress);
    int ApplyOldPolaroid(HWND status, CProgressCtrl* progress);
    int ApplyVintagePhoto(HWND status, CProgressCtrl* progress);
    // The vintage-photo recipe, for the callers that know it by this name.
    int ApplyVintage(HWND status, CProgressCtrl* progress);
    // Frame type 0 jagged, 1 old black, 2 vintage matte, stretched over the active layer.
    int ApplyDecorativeFrame(HWND status, CProgressCtrl* progress, int type);
    int ApplyFilmGrain(HWND status, CProgressCtrl* progress);
    int ApplyRainbowGradient(HWND status, CProgressCtrl* progress);
    // The perspective reflection mirrors the picture below itself in perspective and fits the
    // canvas to it; 0 when the warp or a merge failed ("Failed" to the status window, else
    // "Failed to do perspective reflection"), the group then undone.
    int ApplyPerspectiveReflection(HWND status, CProgressCtrl* progress);
    // The lens flare replayed without a pick, centred at (5, 5) of the active image as one
    // "Flare" step; 1 when it drew, 0 without a 24-bit active image.
    int ApplyLensFlare();
    // "Tile": the active image made seamlessly tileable; FALSE when nothing was blended.
    BOOL OnMakeTile();
    void OnUpdateMakeTile(CCmdUI* ui);
    // "Warp...": the Warp dialog on the active layer, or on the selected part of it lifted
    // into a floating layer (effects/warp_command.cpp).
    void OnWarp();

    // --- Layer styles (effects/overlay_styles.cpp, glow_shadow_styles.cpp,
    // satin_bevel_styles.cpp, style_ramp.cpp, style_noise.cpp, layer_style_commands.cpp) -----
    // Each style builds its layer beside the active layer (merged into the active image on a
    // preview copy) as one undo group that one Undo takes back; the selection and the shared
    // colours, gradient and pattern are as before. 1 when applied; 0 without an active image,
    // or without an alpha plane after message 48073. Status and progress may both be null.
    int ApplyColorOverlay(HWND status, CProgressCtrl* progress);
    int ApplyGradientOverlay(HWND status, CProgressCtrl* progress);
    int ApplyPatternOverlay(HWND status, CProgressCtrl* progress);
    int ApplyStroke(HWND status, CProgressCtrl* progress);
    int ApplyOuterGlow(HWND status, CProgressCtrl* progress);
    int ApplyInnerGlow(HWND status, CProgressCtrl* progress);
    int ApplyInnerShadow(HWND status, CProgressCtrl* progress);
    int ApplyDropShadowStyle(HWND status, CProgressCtrl* progress);
    int ApplySatin(HWND status, CProgressCtrl* progress);
    int ApplyBevelEmboss(HWND status, CProgressCtrl* progress);
    // Also 0, after "Fails to get pattern" and before any change, without a current pattern.
    int Apply3DPatternBorder(HWND status, CProgressCtrl* progress);
    // The ring ramp: `steps` passes (one for 0), pass k filling `target` through the saved
    // selection grown by start - k (shrunk when negative) with the grey (k + 1) / steps of
    // white (counted down when `descending`; black without steps). The selection must equal
    // `saved` and does again afterwards; the foreground colour is left at the last grey.
    void FillSelectionRamp(CDibImage* target, int steps, int start, CChannel* saved,
                           BOOL descending, CProgressCtrl* progress, BOOL recordUndo);
    // The ring ramp pass by pass, one grow or shrink and one fill each: the road for soft
    // selections and for grows and shrinks that record undo. FillSelectionRamp takes it
    // when its one-pass road does not apply, with the same result.
    void FillSelectionRampByPasses(CDibImage* target, int steps, int start, CChannel* saved,
                                   BOOL descending, CProgressCtrl* progress, BOOL recordUndo);
    // Random holes, deeper with `amount` (0-100), in the style layer's mask (which it must
    // have). `image` is not used. Leaves the foreground colour white and the mask selected.
    void AddNoiseToStyleLayer(CDibImage* image, CSprite* styleLayer, int amount);
    // The rule of the Layer Styles commands: the layered-image mode, not locked, an active
    // layer whose image has alpha, neither an alpha channel nor its mask edited.
    void OnUpdateLayerStyle(CCmdUI* ui);

private:
    // Combines the visible layers but the floating one, bottom first, into the canvas
    // rectangle of `target`, which lies at its own offset on the canvas; `started` tells
    // whether the target already holds what went down first and becomes TRUE once a layer
    // has. With `displayAids` the colour channels turned off stay out and a layer shown as
    // its mask shows the mask's grey, as the window shows them.
    void CompositeLayers(CDibImage* target, int x, int y, int w, int h, bool displayAids,
                         BOOL* started);
    // The floating layer's pixels lent to its target for the canvas rectangle, to be composed.
    void LendFloatingPixels(int x, int y, int w, int h);
    // ScaleImage's work inside its group, with the floating pixels out of their target.
    void ScaleCanvasAndLayers(int interpolation, int width, int height);
    CSprite* MergeCollected(bool visible, int boundsMode, BOOL recordUndo);
    void RegisterCommands();
    // The image and layer commands of ImageDocLayerCommands.cpp.
    void RegisterLayerCommands();
    // The Layer menu (ImageDocLayerMenu.cpp) and the quick mask and guide commands.
    void RegisterLayerMenuCommands();
    void RegisterQuickMaskCommands();
    void RegisterGuideCommands();
    void RegisterTextLayerCommands();
    void RegisterDuplicateCommand();
    void RegisterChannelCommands();
    // Print, Send Mail and the file's camera information (ImageDocFileCommands.cpp).
    void RegisterFileCommands();
    void OnFilePrint();
    void OnSendMail();
    // Makes sure the file on disk can be mailed: Save As for an image without a file, the
    // save question for a modified one. FALSE when the command is to end.
    BOOL SaveForMail();
    // Layer > Location (ImageDocLayerLocation.cpp).
    void RegisterLayerLocationCommand();
    void OnFill();
    void OnLayerNew();
    void OnLayerDelete();
    void OnLayerDuplicate();
    void OnLayerRename();
    void AddMaskToActiveLayer(MaskFillMode mode);
    void OnUpdateLayerOrder(CCmdUI* ui, bool up);
    void OnUpdateLayerMask(CCmdUI* ui, bool hasMask, bool needsSelection);
    void OnUpdateMaskToggle(CCmdUI* ui, bool shown);
    GuideRecord* AddGuide(int orientation, int position, BOOL recordUndo);
    void ClearGuides();
    void OnQuickMaskOptions();
    void OnRemoveAlphaChannel();
    CDibImage* CopyOrCutSelection(CDibImage* image, BOOL cut, BOOL toClipboard, BOOL recordUndo);
    // The selection-from-layer commands of ImageDocSelectionCommands.cpp; the rule of
    // "Select Transparency" also serves "Remove Alpha Channel".
    void RegisterSelectionCommands();
    // The photo finishing commands that run at once (effects/finishing_commands.cpp): each
    // needs an active layer image (a frame says "No active layer!" without one), prepares the
    // layer, becomes the last filter and runs its recipe without status or progress.
    void RegisterFinishingCommands();
    bool PrepareFinishingCommand(UINT commandId);
    void OnHolgaBW();
    void OnOldPolaroid();
    void OnVintagePhoto();
    void OnDecorativeFrame(UINT commandId, int type);
    void OnJaggedFrame();
    void OnOldBlackFrame();
    void OnVintageMatte();
    // "Old Photo" (adjust/old_photo.h).
    void OnOldPhoto();
    void OnUpdateSelectTransparency(CCmdUI* ui);
    // The one-click corrections of ImageDocCorrections.cpp.
    void RegisterCorrectionCommands();
    void RegisterAlignCommands();
    void RegisterCanvasCommands();
    void RegisterOrientationCommands();
    void RegisterScaleCommands();
    void RegisterCollageCommand();
    // Runs `filter` on the active image (`layerPixels`: the layer's own pixels) through the
    // effects' in-place road: the selection's bounds written back through the mask, one undo
    // step named `undoNameId`. FALSE, the image as it was, when the filter or the copy fails.
    BOOL RunSelectionFilter(UINT undoNameId, bool layerPixels,
                            bool (*filter)(CDibImage&, CProgressCtrl*));
    void CombineLayerIntoSelection(bool fromMask, ChannelOp op);
    void WriteWorkFile(CArchive& ar);
    // How reading a work file ended; what was read stays for the caller to discard unless it
    // was read whole. Memory too short for the layers' colour has been told to the user.
    enum class WorkFileRead { Read, Damaged, MemoryShort };
    WorkFileRead ReadWorkFile(CArchive& ar);
    void RegisterOpenCommands();
    void RegisterSaveCommands();
    BOOL OpenWorkFile(const std::string& path);
    BOOL OpenImageFile(const std::string& path);
    // The image of a new document: adopted, pasted, given or made; null when none can be had.
    CDibImage* MakeNewDocumentImage(BOOL& result);
    // Frees layers, undo steps, composites, channels, metadata and guides.
    void FreeContents();
    void FreeUndoArrays();
    void NotifyHistory(int op, CUndoDoc* step);
    void DropOldestUndoStep();
    void ClearRedoArray();
    void RefreshAfterUndo();
    void SendToViews(UINT message, WPARAM wParam, LPARAM lParam);
    void RefreshHistogramTool();
    CDibImage* BuildChannelComposite(int width, int height);

    // Members in the order of the document record.
    int m_nSerial;
    int m_nBitDepth = 24;
    BOOL m_bSoundBlock = FALSE;
    int m_nFileVersion = 3;
    int m_nEditMode = EDIT_MODE_IMAGE;
    std::vector<HWND> m_views;
    std::vector<CSprite*> m_retiredLayers;
    int m_nFileType = 200;
    int m_nFileSize = 0;
    BOOL m_bTransparentBackground = FALSE;
    BOOL m_bPreviewCopy = FALSE;
    int m_nTransparentColor = 0;
    BOOL m_bInterlace = FALSE;
    int m_nTiffCompression = 5;
    std::string m_strPathName; // copy of the full path
    std::string m_strWebName;
    int m_nResolutionX = 0;
    int m_nResolutionY = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    BOOL m_bSelectionSuppressed = FALSE;
    int m_channelVisible[4] = {1, 1, 1, 1};
    int m_channelActive[4] = {1, 1, 1, 1};
    BOOL m_bFullRefresh = FALSE;
    std::vector<PathRecord*> m_paths;
    int m_nActivePath = -1;
    std::vector<MetadataBlock*> m_metadata;
    std::vector<CChannel*> m_alphaChannels; // newest first
    std::vector<CChannel*> m_deletedChannels;
    CChannel* m_pEditedChannel = nullptr;
    CChannel* m_pSelection = nullptr;
    CSprite* m_pActiveLayer = nullptr;
    CSprite* m_pFloatingLayer = nullptr;
    BOOL m_bUndoEnabled = TRUE;
    int m_nChangeCount = 0;
    int m_nUndoSteps = 0;
    int m_nGroupNesting = 0;
    struct HeldUndoOpening {
        int key;
        std::function<void()> record;
    };
    std::vector<HeldUndoOpening> m_heldUndoOpenings;
    int m_nLastHeldOpeningKey = 0;
    friend class FloatTargetWork; // counts the work under way
    int m_nFloatWorkDepth = 0;
    std::unique_ptr<CSpriteList> m_pLayers;
    std::vector<CSprite*> m_activationList;
    CDibImage* m_pChannelComposite = nullptr;
    int m_channelCompositeValid[3] = {0, 0, 0};

public:
    BOOL m_bCompositing = FALSE; // used by the layer compositing

private:
    std::unique_ptr<std::vector<GuideRecord*>> m_pGuides;
    std::vector<GuideRecord*> m_removedGuides; // out of the list, kept for the undo steps
    BOOL m_bOverlayShown = FALSE;
    int m_nOverlayOpacity = 50;
    COLORREF m_crOverlayColor = 255;
    CDibImage* m_pComposite = nullptr;
    bool m_blankCompositeOwed = false; // ResetCompositeImage's composite, not made yet
    int m_nPathIdCounter = 0;
    std::unique_ptr<COptimizeDlg> m_pOptimizeDlg;
    std::vector<std::unique_ptr<CUndoDoc>> m_undo; // oldest first
    std::vector<std::unique_ptr<CUndoDoc>> m_redo; // most recently undone last
    BOOL m_bModified = FALSE;
};
