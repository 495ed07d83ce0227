return { { id = 1, name = "Rising palm", cooldown = 3 } }
