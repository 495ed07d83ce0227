-- Texts of the sample's loading screen, as the hot update delivers them.
return {
    release = "2 (delivered by the hot update)",
    title = "Brisel sample",
}
