#pragma once
// Pictures of drawn equipment objects. A picture is kept as a bare file name in the
// installation's "Images" folder. Names read from a project file are only ever reduced
// to their file name and looked up in that folder: reading a project never opens,
// copies or overwrites any other path. A picture the user picks elsewhere (outside
// reading) is copied into the folder first (CopyImageToDefaultPath).

#include <QSizeF>
#include <QString>
#include <optional>

namespace orbel {

// The picture file of a bare name in the images folder (DefaultImagesFolder()).
QString ImagePath(const QString& bareName);
// The last component of a name that may carry a folder ("/" or "\").
QString BareFileName(const QString& name);
// The bare name of a file name without its extension.
QString BaseNameOfImage(const QString& name);

// The name an image setter stores. While a project is read or copied (gLoadingInstallation)
// the bare file name. Otherwise a path to an existing file inside the images folder gives its
// bare name, a path to an existing file elsewhere is copied into the folder (the user is told)
// and gives the copy's name ("" when the copy failed); any other name gives its bare name.
QString AdoptImageName(const QString& name);

// The natural size (twips, 15 per pixel) of the picture of that bare name in the images
// folder; nullopt when there is no such picture or it cannot be read.
std::optional<QSizeF> PictureSizeTwips(const QString& bareName);

} // namespace orbel
