-- Texts of the sample's loading screen. The content set's hot update ships
-- a newer copy of this package; `release` tells which one is running.
return {
    release = "1 (shipped with the application)",
    title = "Brisel sample",
}
