return { maxLevel = 60, startGold = 100 }
