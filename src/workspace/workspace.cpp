#include "workspace/workspace.h"

#include <algorithm>

#include <QDir>

#include "base/files.h"
#include "base/notice.h"
#include "base/own_files.h"

namespace {

constexpr int kCameraWidth = 640;
constexpr int kCameraHeight = 480;
constexpr QStringView kPlatformFailure = u"保存平台信息异常";

/// How many experiment files of one name the user's folder may hold before the default name gives up.
constexpr int kMaxNumberedFiles = 100;

/// "<name>_<time>.ravenfold" in the folder; when a file of something else has that name, the same with " (2)",
/// " (3)", …: the first that is free or is the experiment's own. Anything but a file at the name is left to Save to
/// refuse.
QString DefaultPathOf(const CExperiment& experiment, const QString& folder, const ExperimentPointer& pointer) {
    const QString base = folder + '/' + SafeFileName(experiment.name) + '_' + SafeFileName(experiment.time);
    for (int number = 1; number <= kMaxNumberedFiles; ++number) {
        const QString path = number == 1 ? base + ".ravenfold" : QString("%1 (%2).ravenfold").arg(base).arg(number);
        if (KindAt(path) != PathKind::File || CExperimentFile::PointsTo(path, pointer))
            return path;
    }
    return base + ".ravenfold";
}

/// An experiment that New left as it made it, with nothing of the operator's in it.
bool IsBlank(const StoredExperiment& stored) {
    const CExperiment& experiment = stored.Experiment;
    return stored.TrackIds.empty() && stored.Groups.GetGroups().empty() && experiment.name.isEmpty() &&
           experiment.description.isEmpty() && experiment.platformName.isEmpty();
}

}  // namespace

Workspace::Workspace(QString userName, const QString& databasePath, const QString& databasePassword,
                     std::unique_ptr<CameraDevice> camera)
    : CurrentUserName(std::move(userName)),
      DbConnection(databasePath, databasePassword),
      UserDataFolder(DbConnection.GetFolder()),
      ExperimentResultTable(DbConnection),
      CameraManager(kCameraWidth, kCameraHeight, std::move(camera)),
      TrackStore(DbConnection, ExperimentGroups),
      PlatformStore(DbConnection) {}

bool Workspace::HasRecoveryMarker() const {
    MarkerState state{};
    const std::optional<ExperimentPointer> marked = CExperimentFile::ReadMarker(UserDataFolder, &state);
    return marked && (marked->UserName.isEmpty() || marked->UserName == CurrentUserName) &&
           state == MarkerState::Unsaved;
}

QString Workspace::GetMarkerRefusal() const {
    const QString marker = CExperimentFile::MarkerPathIn(UserDataFolder);
    if (KindAt(marker) == PathKind::Nothing)
        return {};
    QString refusal;
    if (CExperimentFile::ReadMarker(UserDataFolder, nullptr, &refusal))
        return {};
    return refusal.isEmpty() ? QString("%1中没有实验的编号").arg(QDir::toNativeSeparators(marker)) : refusal;
}

void Workspace::MarkExperimentStored() {
    if (!CurrentExperiment || !ExperimentFile || ExperimentFile->IsSaved())
        return;
    const ExperimentPointer pointer = PointerTo(*CurrentExperiment);
    if (const std::optional<ExperimentPointer> marked = CExperimentFile::ReadMarker(UserDataFolder);
        marked && marked->Id == pointer.Id)
        ExperimentFile->WriteMarker(pointer, nullptr, MarkerState::Stored);
}

NewResult Workspace::NewExperiment(QString* markerRefusal) {
    if (!KeepUnsavedExperiment())
        return NewResult::Failed;
    const std::optional<CExperiment> experiment = ExperimentResultTable.CreateExperiment();
    if (!experiment)
        return NewResult::Failed;
    CurrentExperiment = experiment;
    ExperimentGroups = {};
    TrackStore.LoadTracks({}, nullptr);
    const bool marked = ExperimentFile.emplace(UserDataFolder).WriteMarker(PointerTo(*experiment), markerRefusal);
    ExperimentMode = ExperimentOrigin::New;
    return marked ? NewResult::Started : NewResult::StartedWithoutMarker;
}

/// The marker that is about to be overwritten is the only way to its experiment, so it is overwritten only once
/// another file leads there, unless the experiment holds nothing yet. Its design was written at each edit, or saved at
/// the operator's word, as much as its trials were.
bool Workspace::KeepUnsavedExperiment() {
    CExperimentFile file(UserDataFolder, CExperimentFile::MarkerPathIn(UserDataFolder));
    OpenResult result{};
    const auto unsaved = ReadExperiment(file, result, nullptr);
    if (!unsaved || IsBlank(*unsaved))
        return true;
    const QString path = DefaultPathOf(unsaved->Experiment, UserDataFolder, PointerTo(unsaved->Experiment));
    file.SetFilePath(path);
    QString refusal;
    if (file.Save(PointerTo(unsaved->Experiment), &refusal)) {
        Notify(QString("上次的实验%1没有自己的实验文件,现已为它写入%2,可用“打开实验”打开它")
                   .arg(unsaved->Experiment.name, QDir::toNativeSeparators(path)),
               "新建实验", NoticeIcon::Information);
        return true;
    }
    Notify(QString("未新建实验:上次的实验%1只能由临时文件temp.ravenfold打开,而新实验将取代这个文件,须先为上次的实验"
                   "写入实验文件,但%2。请移走该路径上的内容后重试,或打开temp.ravenfold后另行保存该实验")
               .arg(unsaved->Experiment.name, refusal),
           "新建实验");
    return false;
}

std::optional<StoredExperiment> Workspace::ReadExperiment(CExperimentFile& file, OpenResult& result, QString* refusal) {
    result = OpenResult::UnreadableFile;
    if (!file.Load(refusal))
        return std::nullopt;
    // A file that names no user or time comes from an older version, and opens as it always did.
    const ExperimentPointer& pointer = file.GetPointer();
    result = OpenResult::OtherUser;
    if (!pointer.UserName.isEmpty() && pointer.UserName != CurrentUserName)
        return std::nullopt;
    std::optional<StoredExperiment> stored = ExperimentResultTable.OpenExperiment(pointer.Id);
    result = OpenResult::ExperimentLost;
    if (!stored)
        return std::nullopt;
    result = OpenResult::OtherExperiment;
    if (!pointer.Time.isEmpty() && pointer.Time != stored->Experiment.time)
        return std::nullopt;
    result = OpenResult::Opened;
    return stored;
}

OpenResult Workspace::OpenExperiment(const QString& path, QString* refusal) {
    CExperimentFile file(UserDataFolder, path);
    OpenResult result{};
    std::optional<StoredExperiment> stored = ReadExperiment(file, result, refusal);
    if (!stored)
        return result;

    ExperimentFile = file;
    CurrentExperiment = stored->Experiment;
    ExperimentGroups = std::move(stored->Groups);
    CurrentPlatform = PlatformStore.LoadPlatform(CurrentExperiment->platformName);
    if (CurrentPlatform)
        ExperimentGroups.SetAttributeNames(CurrentPlatform->GetFieldNames());
    ForgetPlatformChanges();
    TrackStore.LoadTracks(stored->TrackIds, CurrentPlatform.get());
    ExperimentMode = ExperimentOrigin::Opened;
    // It has no file of its own yet. Should this run end unsaved, the next login must tell of it again.
    ExperimentModifiedFlags = file.IsMarker() ? ExperimentChange::Trials : ExperimentChanges();
    if (MarkerState state{};
        file.IsMarker() && CExperimentFile::ReadMarker(UserDataFolder, &state) && state == MarkerState::Stored)
        file.WriteMarker(file.GetPointer());
    return OpenResult::Opened;
}

ExperimentPointer Workspace::PointerTo(const CExperiment& experiment) const {
    return {experiment.id, CurrentUserName, experiment.time};
}

QString Workspace::GetDefaultExperimentPath() const {
    return DefaultPathOf(*CurrentExperiment, UserDataFolder, PointerTo(*CurrentExperiment));
}

bool Workspace::SaveExperiment(const QString& path, QString* refusal) {
    bool saved = true;
    if (CurrentPlatform) {
        // Neither a refused nor a failed platform is a reason to leave a trial unsaved.
        saved = StorePlatform();
        saved = StoreUnsavedTrials() && saved;
    }
    if (!StoreExperimentRow() || !saved)
        return false;

    // A first save writes where the operator chose in the save dialog.
    const Overwrite overwrite = ExperimentFile->IsSaved() ? Overwrite::OwnFileOnly : Overwrite::Confirmed;
    ExperimentFile->SetFilePath(path);
    if (!ExperimentFile->Save(PointerTo(*CurrentExperiment), refusal, overwrite))
        return false;
    ExperimentModifiedFlags = {};
    return true;
}

bool Workspace::StoreExperimentPart(ExperimentPart part) {
    const CExperiment& experiment = *CurrentExperiment;
    bool written = false;
    switch (part) {
    case ExperimentPart::Name:
        written = experiment.SaveName();
        break;
    case ExperimentPart::Description:
        written = experiment.SaveDescription();
        break;
    case ExperimentPart::Groups:
        written = experiment.SaveAnimalInfo(ExperimentGroups);
        break;
    case ExperimentPart::PlatformName:
        written = experiment.SavePlatformName();
        break;
    }
    if (!written)
        ExperimentModifiedFlags |= ExperimentChange::Design;
    return written;
}

bool Workspace::StoreExperimentRow() {
    const auto store = [this] {
        const CExperiment& experiment = *CurrentExperiment;
        return experiment.SaveName() && experiment.SaveDescription() && experiment.SaveAnimalInfo(ExperimentGroups) &&
               experiment.SavePlatformName();
    };
    if (!DbConnection.Atomically(kProviderText, store))
        return false;
    ExperimentModifiedFlags.setFlag(ExperimentChange::Design, false);
    return true;
}

bool Workspace::HasPlatformChanges() const {
    return PlatformModifiedFlags != PlatformChanges() || ChannelChangeMap.AnyChanged();
}

void Workspace::ForgetPlatformChanges() {
    PlatformModifiedFlags = {};
    ChannelChangeMap.Clear();
}

bool Workspace::StorePlatform() {
    if (!CurrentPlatform || !CurrentPlatform->Validate())
        return false;
    const auto store = [this] {
        const bool written =
            PlatformStore.HasPlatformName(CurrentPlatform->GetName())
                ? PlatformStore.UpdatePlatform(*CurrentPlatform, PlatformModifiedFlags, ChannelChangeMap)
                : PlatformStore.AddPlatform(*CurrentPlatform);
        return written && NamePlatformInExperiment();
    };
    if (!DbConnection.Atomically(kPlatformFailure, store))
        return false;
    ForgetPlatformChanges();
    return true;
}

bool Workspace::StorePlatformAs(const QString& name) {
    if (!CurrentPlatform || !CurrentPlatform->Validate())
        return false;
    // One transaction: with the experiment on the new platform and its trials on the old, they would have no channels.
    const auto store = [this] {
        return PlatformStore.AddPlatform(*CurrentPlatform) && NamePlatformInExperiment() &&
               TrackStore.RebindChannels(*CurrentPlatform);
    };
    const QString oldName = CurrentPlatform->GetName();
    CurrentPlatform->SetName(name);
    if (!DbConnection.Atomically(kPlatformFailure, store)) {
        CurrentPlatform->SetName(oldName);
        return false;
    }
    ForgetPlatformChanges();
    return true;
}

bool Workspace::StoreTrial(CTrackRecord& record) {
    ExperimentModifiedFlags |= ExperimentChange::Trials;
    // A trial's row refers to its channel's.
    return (IsPlatformStored() || StorePlatform()) &&
           TrackStore.SaveTrack(record, *CurrentPlatform, *CurrentExperiment);
}

bool Workspace::StoreUnsavedTrials() {
    return IsPlatformStored() && TrackStore.SaveAll(*CurrentPlatform, *CurrentExperiment);
}

bool Workspace::DeleteTrialResult(const QString& trackName) {
    if (!TrackStore.DeleteTrack(trackName, *CurrentExperiment))
        return false;
    ExperimentModifiedFlags |= ExperimentChange::Trials;
    return true;
}

bool Workspace::NamePlatformInExperiment() {
    DbConnection.Assign(CurrentExperiment->platformName, CurrentPlatform->GetName());
    return CurrentExperiment->SavePlatformName();
}

bool Workspace::IsPlatformStored() const {
    return CurrentPlatform && PlatformStore.HasPlatformName(CurrentPlatform->GetName()) &&
           CurrentExperiment->platformName == CurrentPlatform->GetName() &&
           std::ranges::none_of(CurrentPlatform->GetChannels(),
                                [](const ChannelHandle& channel) { return channel->ChannelID < 0; });
}
