/*
 * Offers the cameras and, as the last entry, a video file. A choice is only emitted as a request:
 * the panel falls back to the source in Shown until ShowSource is called with another.
 */
#include "design/panels/video_source_dlg.h"

#include <QFileDialog>

#include "design/dialogs/form_parts.h"

CVideoSourceDlg::CVideoSourceDlg(const QStringList& cameraNames, const SourceChoice& source)
    : SettingPanel("videoSourcePanel"), SourceCombo(new QComboBox), PathEdit(MakeTextEdit({}, "pathEdit")) {
    SourceCombo->setObjectName("sourceCombo");
    SourceCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    for (const QString& name : cameraNames)
        SourceCombo->addItem(QString("摄像机:%1").arg(name));
    if (cameraNames.isEmpty())
        SourceCombo->addItem("打开摄像机");
    SourceCombo->addItem("打开视频文件");
    PathEdit->setReadOnly(true);

    QFormLayout* form = AddGroup("视频源", "sourceGroup");
    form->addRow("选择视频源", SourceCombo);
    form->addRow("视频文件", PathEdit);
    AddExplanation("选择摄像机可实时跟踪并录像，选择AVI文件可分析已有的录像。再次选择“打开视频文件”可更换文件。");
    AddExplanation("视频的分辨率必须与平台一致，新建的平台为640×480。");
    ShowSource(source);

    // Qt emits activated only for the operator's choice, so setCurrentIndex in ShowSource does not
    // come back here. It also fires when the current entry is chosen again, which lets another
    // file be picked.
    connect(SourceCombo, &QComboBox::activated, this, &CVideoSourceDlg::OnEntryChosen);
}

void CVideoSourceDlg::ShowSource(const SourceChoice& source) {
    Shown = source;
    const bool isFile = source.Kind == VideoSource::File;
    // Cameras fill the first entries in order, so a camera's index is its entry: with two cameras,
    // the file is entry 2.
    SourceCombo->setCurrentIndex(isFile ? FileEntry() : source.CameraIndex);
    PathEdit->setText(isFile ? source.Path : QString());
    PathEdit->setEnabled(isFile);
}

void CVideoSourceDlg::OnEntryChosen(int entry) {
    // Undoes the combo box's own switch first; the chosen entry survives in the parameter.
    // Cancelling the dialog then needs no clean-up.
    ShowSource(Shown);
    if (entry != FileEntry()) {
        emit WM_VIDEO_SOURCE_CHOSEN({.Kind = VideoSource::Camera, .CameraIndex = entry});
        return;
    }
    QFileDialog dialog(this, "打开视频文件", QFileInfo(Shown.Path).path(), "avi file(*.avi)");
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix("avi");
    if (dialog.exec() == QDialog::Accepted)
        emit WM_VIDEO_SOURCE_CHOSEN({.Kind = VideoSource::File, .Path = dialog.selectedFiles().value(0)});
}
