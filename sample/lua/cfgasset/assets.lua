return { loadingImage = "ui/loading.png", font = "ui/sample.ttf" }
