/*
 * Builds the levels window and links it to a CLevelDlg in both directions. User input leaves
 * through Qt signals and strip callbacks, each ending in one of the dialog's handlers. Values come
 * back through Refresh, which copies the dialog's members into the widgets with signals blocked,
 * so that a programmatic change is not taken for an edit. The strips hold no levels of their own
 * here: they are drawn from the shared LevelsState whenever they repaint.
 */
#include "dialogs/LevelDlgView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/HistogramWidgetView.h"
#include "dialogs/SliderStripView.h"
#include "dialogs/eyedropper_icons.h"

// The base is initialised before m_dlg, so *dlg is still valid there; only afterwards does the
// move leave the parameter empty.
LevelDlgView::LevelDlgView(std::unique_ptr<CLevelDlg> dlg, QWidget* parent)
    : AdjustDlgView(*dlg, "Levels", parent), m_dlg(std::move(dlg))
{
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    layout->addLayout(left);

    auto* channelRow = new QHBoxLayout;
    m_channel = new QComboBox(this);
    auto* channelLabel = new QLabel(QStringLiteral("Channel:"), this);
    channelLabel->setBuddy(m_channel);
    channelRow->addWidget(channelLabel);
    channelRow->addWidget(m_channel);
    channelRow->addStretch();
    left->addLayout(channelRow);

    // The state must exist at this point: it is dereferenced without a test, unlike in the strips'
    // drawing callbacks.
    m_histogram = new HistogramWidgetView(m_dlg->State()->widget, this);
    left->addWidget(m_histogram);

    for (QSpinBox*& edit : m_edits) {
        edit = new QSpinBox(this);
        edit->setRange(0, 255);
    }
    // The ranges are set before any signal is connected. A new range can move the current value,
    // for instance a gamma of 0 up to the minimum, and that must not reach the dialog as an edit.
    m_gamma = new QDoubleSpinBox(this);
    m_gamma->setDecimals(2);
    m_gamma->setRange(kLevelsMinGamma, kLevelsMaxGamma);
    m_gamma->setSingleStep(0.1);

    auto* inputLabel = new QLabel(QStringLiteral("&Input:"), this);
    CLevelDlg* d = m_dlg.get();
    m_inputStrip = new SliderStripView(
        {[d](const SliderStripPixels& strip, uint32_t face) {
             // A repaint can ask for the strip while the dialog has no state; nothing is rendered
             // then.
             if (d->State())
                 levels_render_input_strip(d->State(), strip, face);
         },
         [d](int x, int y) { d->OnInputStripPress(x, y); }, [d](int x) { d->OnStripMotion(x); },
         [d] { d->OnStripRelease(); }},
        this);
    left->addWidget(inputLabel);
    left->addWidget(m_inputStrip);
    auto* inputRow = new QHBoxLayout;
    inputRow->addWidget(m_edits[0]);
    inputRow->addStretch();
    inputRow->addWidget(m_gamma);
    inputRow->addStretch();
    inputRow->addWidget(m_edits[1]);
    left->addLayout(inputRow);

    auto* outputLabel = new QLabel(QStringLiteral("&Output:"), this);
    // Both strips report motion and release to the same two handlers, without saying which strip
    // they are. Only the press differs, so the dialog must know from the press which drag is
    // running.
    m_outputStrip = new SliderStripView(
        {[d](const SliderStripPixels& strip, uint32_t face) {
             if (d->State())
                 levels_render_output_strip(d->State(), strip, face);
         },
         [d](int x, int y) { d->OnOutputStripPress(x, y); }, [d](int x) { d->OnStripMotion(x); },
         [d] { d->OnStripRelease(); }},
        this);
    left->addWidget(outputLabel);
    left->addWidget(m_outputStrip);
    auto* outputRow = new QHBoxLayout;
    outputRow->addWidget(m_edits[2]);
    outputRow->addStretch();
    outputRow->addWidget(m_edits[3]);
    left->addLayout(outputRow);

    // Filled inside the callback below, which AddButtonColumn has to run before the idClicked
    // connection uses the pointer.
    QButtonGroup* group = nullptr;
    const auto addEyedroppers = [&](QVBoxLayout* column) {
        auto* droppers = new QHBoxLayout;
        group = new QButtonGroup(this);
        for (int mode = 0; mode < 3; ++mode) {
            m_eyedroppers[mode] = new QToolButton(this);
            m_eyedroppers[mode]->setCheckable(true);
            m_eyedroppers[mode]->setIcon(EyedropperIcon(mode));
            // The mode doubles as the button's id, so idClicked hands OnEyedropper the right
            // number without a lookup. The group is exclusive by default, so checking one
            // eyedropper releases another.
            group->addButton(m_eyedroppers[mode], mode);
            droppers->addWidget(m_eyedroppers[mode]);
        }
        column->addLayout(droppers);
    };
    AddButtonColumn(layout,
                    {{"Auto", &m_auto}, {"Reset", &m_reset}, {"Load", &m_load}, {"Save", &m_save}},
                    addEyedroppers);

    connect(m_channel, &QComboBox::currentIndexChanged, this,
            [d](int index) { d->OnChannelChange(index); });
    connect(m_edits[0], &QSpinBox::valueChanged, this, [d](int v) { d->OnLowInputChange(v); });
    connect(m_edits[1], &QSpinBox::valueChanged, this, [d](int v) { d->OnHighInputChange(v); });
    connect(m_edits[2], &QSpinBox::valueChanged, this, [d](int v) { d->OnLowOutputChange(v); });
    connect(m_edits[3], &QSpinBox::valueChanged, this, [d](int v) { d->OnHighOutputChange(v); });
    connect(m_gamma, &QDoubleSpinBox::valueChanged, this, [d](double v) { d->OnGammaChange(v); });
    connect(group, &QButtonGroup::idClicked, this, [d](int mode) { d->OnEyedropper(mode); });
    connect(m_auto, &QPushButton::clicked, this, [d] { d->OnAuto(); });
    connect(m_reset, &QPushButton::clicked, this, [d] { d->OnReset(); });
    connect(m_load, &QPushButton::clicked, this, [d] { d->OnLoad(); });
    connect(m_save, &QPushButton::clicked, this, [d] { d->OnSave(); });
}

void LevelDlgView::Refresh(int flags)
{
    const CLevelDlg& d = *m_dlg;
    {
        // Without the blockers, setting the low input to 40 would call OnLowInputChange(40) as if
        // the user had typed it. They last to the end of the inner block.
        const QSignalBlocker b0(m_edits[0]), b1(m_edits[1]), b2(m_edits[2]), b3(m_edits[3]),
            bg(m_gamma), bc(m_channel), bp(PreviewCheck());
        if (flags & LEVELS_UPDATE_LOW_INPUT)
            m_edits[0]->setValue(d.m_nLowInput);
        if (flags & LEVELS_UPDATE_HIGH_INPUT)
            m_edits[1]->setValue(d.m_nHighInput);
        if (flags & LEVELS_UPDATE_LOW_OUTPUT)
            m_edits[2]->setValue(d.m_nLowOutput);
        if (flags & LEVELS_UPDATE_HIGH_OUTPUT)
            m_edits[3]->setValue(d.m_nHighOutput);
        // The edit rounds to two decimals: 1.237 shows as 1.24, while the dialog keeps 1.237
        // because the change is not signalled back.
        if (flags & LEVELS_UPDATE_GAMMA)
            m_gamma->setValue(d.m_fGamma);
        // The channel and the preview check follow the dialog whatever the flags say. An index
        // beyond the list is skipped, as with a list not yet filled, since Qt would otherwise
        // clear the selection.
        if (d.m_nChannel < m_channel->count())
            m_channel->setCurrentIndex(d.m_nChannel);
        PreviewCheck()->setChecked(d.IsPreviewOn());
    }
    m_histogram->update();
    m_inputStrip->update();
    m_outputStrip->update();
}

void LevelDlgView::FillChannels(bool alpha, int index)
{
    FillChannelList(m_channel, alpha, index);
}

void LevelDlgView::EnableControls(bool enable)
{
    EnableChildren(enable, m_histogram);
}

LevelsToolDialog* CreateLevelDlg(LevelsState* state, QWidget* parent)
{
    return ShowAdjustDialog<CLevelDlg, LevelDlgView>(state, parent);
}
